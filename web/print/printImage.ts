// The print images: each label made again on the printer's dots, one bit a dot, from the best
// source there is. A page-crop label is rendered straight at the printer's resolution; an
// embedded image is averaged into the dots from its own pixels. Either is then cut to black and
// white (printDots.ts).
import { noContextMessage } from "../shared/canvas";
import { fitOnLabel, type Size } from "../shared/labelFit";
import { nextTask } from "../shared/nextTask";
import type { PrinterDpi } from "../shared/types";
import { bilevelPngUrl } from "./bilevelPng";
import { type Bilevel, blankBilevel, boxFilter, cutRows, dotGrid, greyLevels, hasBlackDots, stretchedToInk } from "./printDots";

/** The dots as a PNG; a print without a black dot is never handed on (it would waste a label). */
async function printedUrl(dots: Bilevel): Promise<string> {
  if (!hasBlackDots(dots)) throw new Error("The label prints no black dot");
  return bilevelPngUrl(dots);
}

/** Rows of dots cut between two pauses: about 20 ms of a page of dense small text. */
const rowsAtOnce = 128;

/** The grey levels cut to dots a stretch of rows at a time, the page answering between stretches. */
async function toDots(grey: Uint8ClampedArray, width: number, height: number): Promise<Bilevel> {
  const image = blankBilevel(width, height);
  for (let from = 0; from < height; from += rowsAtOnce) {
    await nextTask();
    cutRows(grey, image, from, from + rowsAtOnce);
  }
  return image;
}

function pixelsOf(canvas: HTMLCanvasElement): Uint8ClampedArray {
  const context = canvas.getContext("2d");
  if (!context) throw new Error(noContextMessage);
  return context.getImageData(0, 0, canvas.width, canvas.height).data;
}

/** A page crop rendered by `renderOnGrid` straight onto a raster of the printer's dot grid, cut to the dots. */
export async function pageCropPrintUrl(renderOnGrid: (grid: Size) => Promise<HTMLCanvasElement>, dpi: PrinterDpi): Promise<string> {
  const grid = dotGrid(dpi);
  const canvas = await renderOnGrid(grid);
  const grey = stretchedToInk(greyLevels(pixelsOf(canvas), grid.width * grid.height));
  return printedUrl(await toDots(grey, grid.width, grid.height));
}

/** A cropped label image, already upright, fitted as on the label raster and averaged into the dots. */
export async function imagePrintUrl(upright: HTMLCanvasElement, dpi: PrinterDpi): Promise<string> {
  const grid = dotGrid(dpi);
  const { width, height } = upright;
  const fit = fitOnLabel(width, height, grid);
  const levels = greyLevels(pixelsOf(upright), width * height);
  await nextTask();
  const grey = boxFilter(levels, width, height, grid, fit);
  await nextTask();
  return printedUrl(await toDots(stretchedToInk(grey), grid.width, grid.height));
}
