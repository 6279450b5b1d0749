// Finishing a label raster: crop to the ink, turn upright, fit onto 1200 × 1800; and page renders.
import type { PDFPageProxy } from "pdfjs-dist";
import { createWhiteCanvas, noContextMessage } from "./canvas";
import { findInkBounds } from "./inkBounds";

export const cropMarginPx = 8;
export const labelRaster = { width: 1200, height: 1800 } as const;

/** The raster cut down to its ink plus the margin; the input itself when there is nothing to cut. */
export function cropWhitespace(input: HTMLCanvasElement): HTMLCanvasElement {
  const { width, height } = input;
  const source = input.getContext("2d", { willReadFrequently: true });
  if (!source) return input;
  const bounds = findInkBounds((x, y, w, h) => source.getImageData(x, y, w, h).data, width, height);
  if (!bounds) return input;
  const x0 = Math.max(0, bounds.left - cropMarginPx);
  const y0 = Math.max(0, bounds.top - cropMarginPx);
  const x1 = Math.min(width - 1, bounds.right + cropMarginPx);
  const y1 = Math.min(height - 1, bounds.bottom + cropMarginPx);
  const w = x1 - x0 + 1;
  const h = y1 - y0 + 1;
  const { canvas, context } = createWhiteCanvas(w, h);
  if (!context) return input;
  context.drawImage(input, x0, y0, w, h, 0, 0, w, h);
  return canvas;
}

/** A landscape raster turned a quarter turn clockwise; anything else unchanged. */
export function rotateToPortrait(input: HTMLCanvasElement): HTMLCanvasElement {
  if (input.width <= input.height) return input;
  const { canvas, context } = createWhiteCanvas(input.height, input.width);
  if (!context) return input;
  context.translate(canvas.width, 0);
  context.rotate(Math.PI / 2);
  context.drawImage(input, 0, 0);
  return canvas;
}

/** The raster upright and fitted, centred and undistorted, onto a white 1200 × 1800 canvas. */
export function fitToLabel(input: HTMLCanvasElement): HTMLCanvasElement {
  const upright = rotateToPortrait(input);
  const { canvas, context } = createWhiteCanvas(labelRaster.width, labelRaster.height);
  if (!context) return upright;
  const scale = Math.min(labelRaster.width / upright.width, labelRaster.height / upright.height);
  const drawWidth = upright.width * scale;
  const drawHeight = upright.height * scale;
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = "high";
  context.drawImage(
    upright,
    (labelRaster.width - drawWidth) / 2,
    (labelRaster.height - drawHeight) / 2,
    drawWidth,
    drawHeight,
  );
  return canvas;
}

/** The page rendered by PDF.js into a new white canvas at `scale`. */
export async function renderPage(page: PDFPageProxy, scale: number): Promise<HTMLCanvasElement> {
  const viewport = page.getViewport({ scale });
  const { canvas, context } = createWhiteCanvas(Math.ceil(viewport.width), Math.ceil(viewport.height), true);
  if (!context) throw new Error(noContextMessage);
  await page.render({ canvas, canvasContext: context, viewport }).promise;
  return canvas;
}
