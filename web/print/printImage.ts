// The print images: each label made again on the printer's dots, one bit a dot, from the best
// source there is. A page-crop label is rendered straight at the printer's resolution; an
// embedded image is averaged into the dots from its own pixels. Either is then cut to black and
// white (printDots.ts).
import { noContextMessage } from "../shared/canvas";
import { fitOnLabel, type Size } from "../shared/labelFit";
import { inStretches, timeSlices } from "../shared/nextTask";
import type { PrinterDpi } from "../shared/types";
import { bilevelPngUrl } from "./bilevelPng";
import { type Bilevel, blankBilevel, BoxFilter, cutRows, dotGrid, greyLevelsInto, hasBlackDots, stretchedToInk } from "./printDots";

/** The dots as a PNG; a print without a black dot is never handed on (it would waste a label). */
async function printedUrl(dots: Bilevel): Promise<string> {
  if (!hasBlackDots(dots)) throw new Error("The label prints no black dot");
  return bilevelPngUrl(dots);
}

// The pixel work is done a band at a time, the page answering between bands once some 25 ms have
// gone, so that no step holds the page long however large the image (or however slow the engine's
// first run of a loop). One clock runs through all the steps of a print image.
type Pause = () => Promise<void>;
/** Rows of dots cut at a time. */
const rowsAtOnce = 128;
/** Pixels turned to grey, or summed into the dots, at a time: a few milliseconds' work. */
const pixelsAtOnce = 1 << 20;

/** The grey levels cut to dots. */
async function toDots(grey: Uint8ClampedArray, width: number, height: number, pause: Pause): Promise<Bilevel> {
  const image = blankBilevel(width, height);
  await inStretches(height, rowsAtOnce, (from, to) => cutRows(grey, image, from, to), { pause });
  return image;
}

/** The grey levels of `count` RGBA pixels. */
async function greyLevels(rgba: Uint8ClampedArray, count: number, pause: Pause): Promise<Uint8ClampedArray> {
  const grey = new Uint8ClampedArray(count);
  await inStretches(count, pixelsAtOnce, (from, to) => greyLevelsInto(rgba, grey, from, to), { pause });
  return grey;
}

/** A grey raster averaged into the dots, each pass a band of rows at a time. */
async function averagedIntoDots(grey: Uint8ClampedArray, width: number, height: number, grid: Size, place: { x: number; y: number; scale: number }, pause: Pause): Promise<Uint8ClampedArray> {
  const filter = new BoxFilter(grey, width, height, grid, place);
  await inStretches(height, Math.ceil(pixelsAtOnce / grid.width), (from, to) => filter.sumRows(from, to), { pause });
  await inStretches(grid.height, Math.ceil(pixelsAtOnce / grid.width / 4), (from, to) => filter.averageDots(from, to), { pause });
  return filter.out;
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
  const pause = timeSlices();
  const grey = stretchedToInk(await greyLevels(pixelsOf(canvas), grid.width * grid.height, pause));
  return printedUrl(await toDots(grey, grid.width, grid.height, pause));
}

/** A cropped label image, already upright, fitted as on the label raster and averaged into the dots. */
export async function imagePrintUrl(upright: HTMLCanvasElement, dpi: PrinterDpi): Promise<string> {
  const grid = dotGrid(dpi);
  const { width, height } = upright;
  const fit = fitOnLabel(width, height, grid);
  const pause = timeSlices();
  const levels = await greyLevels(pixelsOf(upright), width * height, pause);
  const grey = await averagedIntoDots(levels, width, height, grid, fit, pause);
  await pause();
  return printedUrl(await toDots(stretchedToInk(grey), grid.width, grid.height, pause));
}
