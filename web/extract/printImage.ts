// The print images: each label made again on the printer's dots, one bit a dot, from the best
// source there is. A page-crop label is rendered straight at the printer's resolution; an
// embedded image is averaged into the dots from its own pixels. Either is then cut to black and
// white (printDots.ts).
import type { PDFPageProxy } from "pdfjs-dist";
import type { PrinterDpi } from "../shared/types";
import { bilevelPngUrl } from "./bilevelPng";
import { noContextMessage } from "./canvas";
import { renderCropOnLabel, rotateToPortrait } from "./finish";
import { fitOnLabel, type Rect } from "./labelLayout";
import { boxFilter, dotGrid, greyLevels, toBilevel } from "./printDots";
import { nextTask } from "./nextTask";

function pixelsOf(canvas: HTMLCanvasElement): Uint8ClampedArray {
  const context = canvas.getContext("2d");
  if (!context) throw new Error(noContextMessage);
  return context.getImageData(0, 0, canvas.width, canvas.height).data;
}

/** The part `crop` of the page's render at `scale` (see renderCropOnLabel), rendered on the dots. */
export async function pageCropPrintUrl(page: PDFPageProxy, scale: number, crop: Rect | undefined, dpi: PrinterDpi): Promise<string> {
  const grid = dotGrid(dpi);
  const canvas = await renderCropOnLabel(page, scale, crop, grid);
  return bilevelPngUrl(toBilevel(greyLevels(pixelsOf(canvas), grid.width * grid.height), grid.width, grid.height));
}

/** A cropped label image, upright and fitted as on the label raster, averaged into the dots. */
export async function imagePrintUrl(image: HTMLCanvasElement, dpi: PrinterDpi): Promise<string> {
  const grid = dotGrid(dpi);
  const upright = rotateToPortrait(image);
  const { width, height } = upright;
  const fit = fitOnLabel(width, height, grid);
  const levels = greyLevels(pixelsOf(upright), width * height);
  await nextTask();
  const grey = boxFilter(levels, width, height, grid, fit);
  await nextTask();
  return bilevelPngUrl(toBilevel(grey, grid.width, grid.height));
}
