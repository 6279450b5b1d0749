// Finishing a label raster: crop to the ink, turn upright, fit onto 1200 × 1800; and page renders.
import type { PDFPageProxy } from "pdfjs-dist";
import { createWhiteCanvas, noContextMessage } from "../../shared/canvas";
import { findInkBounds } from "../search/inkBounds";
import type { LabelCrops } from "../search/labelCrops";
import { LabelSearcher } from "../search/labelSearch";
import { fitOnLabel, labelRaster, type Rect, type Size } from "../../shared/labelFit";
import { cropRect } from "../search/cropRect";

/** The rectangle of the raster holding its ink plus the margin; nothing when there is no ink or no context to read it. */
export function findInkCrop(input: HTMLCanvasElement): Rect | undefined {
  const { width, height } = input;
  const source = input.getContext("2d", { willReadFrequently: true });
  if (!source) return undefined;
  const bounds = findInkBounds((x, y, w, h) => source.getImageData(x, y, w, h).data, width, height);
  return bounds && cropRect(bounds, width, height);
}

/**
 * The crop rectangles of a render at `pxPerInch`: one for each label on the sheet, in reading
 * order, or the one rectangle around all of its ink, and why; none when there is no ink or no
 * context to read it. The search runs in a worker, `searcher`'s or one of its own; `signal` calls
 * it off.
 */
export async function findLabelCrops(input: HTMLCanvasElement, pxPerInch: number, signal?: AbortSignal, searcher?: LabelSearcher): Promise<LabelCrops> {
  const { width, height } = input;
  const source = input.getContext("2d", { willReadFrequently: true });
  if (!source) return { crops: [] };
  const pixels = source.getImageData(0, 0, width, height).data;
  const own = searcher ?? new LabelSearcher();
  try {
    return await own.search({ pixels, width, height, pxPerInch }, signal);
  } finally {
    own.end();
  }
}

/**
 * The page rendered at `scale` with the box `boxPt` (page coordinates, points) painted white: what
 * the sheet holds besides an image drawn there.
 */
export async function renderPageWithout(page: PDFPageProxy, scale: number, boxPt: [number, number, number, number]): Promise<HTMLCanvasElement> {
  const canvas = await renderPage(page, scale);
  const viewport = page.getViewport({ scale });
  const [x0, y0] = viewport.convertToViewportPoint(boxPt[0], boxPt[1]) as [number, number];
  const [x1, y1] = viewport.convertToViewportPoint(boxPt[2], boxPt[3]) as [number, number];
  const context = canvas.getContext("2d")!;
  context.fillStyle = "#ffffff";
  // A pixel more each way, for the image's smoothed edge.
  context.fillRect(Math.floor(Math.min(x0, x1)) - 1, Math.floor(Math.min(y0, y1)) - 1, Math.abs(x1 - x0) + 3, Math.abs(y1 - y0) + 3);
  return canvas;
}

/** The raster cut down to its ink plus the margin; the input itself when there is nothing to cut. */
export function cropWhitespace(input: HTMLCanvasElement): HTMLCanvasElement {
  const crop = findInkCrop(input);
  return crop ? cropTo(input, crop) : input;
}

/** The part `crop` of the raster; the input itself when the browser gives no context. */
export function cropTo(input: HTMLCanvasElement, crop: Rect): HTMLCanvasElement {
  const { canvas, context } = createWhiteCanvas(crop.width, crop.height);
  if (!context) return input;
  context.drawImage(input, crop.x, crop.y, crop.width, crop.height, 0, 0, crop.width, crop.height);
  return canvas;
}

/** A landscape raster turned a quarter turn clockwise; anything else unchanged. */
export function rotateToPortrait(input: HTMLCanvasElement): HTMLCanvasElement {
  return input.width <= input.height ? input : turnedClockwise(input, 90);
}

/** Draws `input` turned clockwise by `turn` (0, 90, 180 or 270) over `width` × `height` of `context`. */
export function drawTurned(context: CanvasRenderingContext2D, input: CanvasImageSource, turn: number, width: number, height: number) {
  const sideways = turn % 180 !== 0;
  context.save();
  context.translate(turn === 0 || turn === 270 ? 0 : width, turn === 0 || turn === 90 ? 0 : height);
  context.rotate((turn * Math.PI) / 180);
  context.drawImage(input, 0, 0, sideways ? height : width, sideways ? width : height);
  context.restore();
}

/** The raster turned clockwise by `degrees` (a multiple of 90), as a page's /Rotate turns its view. */
export function turnedClockwise(input: HTMLCanvasElement, degrees: number): HTMLCanvasElement {
  const turn = ((degrees % 360) + 360) % 360;
  if (turn === 0) return input;
  const sideways = turn !== 180;
  const { canvas, context } = createWhiteCanvas(sideways ? input.height : input.width, sideways ? input.width : input.height);
  if (!context) return input;
  drawTurned(context, input, turn, canvas.width, canvas.height);
  return canvas;
}

/** The raster upright and fitted, centred and undistorted, onto a white 1200 × 1800 canvas. */
export function fitToLabel(input: HTMLCanvasElement): HTMLCanvasElement {
  const upright = rotateToPortrait(input);
  const { canvas, context } = createWhiteCanvas(labelRaster.width, labelRaster.height);
  if (!context) return upright;
  const fit = fitOnLabel(upright.width, upright.height);
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = "high";
  context.drawImage(upright, fit.x, fit.y, fit.width, fit.height);
  return canvas;
}

/**
 * The engine's intent for every render that decides or makes what prints: optional content as
 * printed and the annotations flagged to print, not what the screen shows. The operator list the
 * drawing scan reads is asked for with the same intent, so that both see one page.
 */
export const printIntent = "print";

// Renders name the canvas alone, not its context: only then does the engine draw in its renderer
// worker and paint the finished frame onto the canvas (within any clip set on it), so that a page
// the browser takes long to rasterise never holds this page.

/** The page rendered by PDF.js into a new white canvas at `scale`. */
export async function renderPage(page: PDFPageProxy, scale: number): Promise<HTMLCanvasElement> {
  const viewport = page.getViewport({ scale });
  const { canvas, context } = createWhiteCanvas(Math.ceil(viewport.width), Math.ceil(viewport.height), true);
  if (!context) throw new Error(noContextMessage);
  await page.render({ canvas, viewport, intent: printIntent }).promise;
  return canvas;
}

/**
 * The part `crop` of the page's render at `scale` (the whole render when there is no crop, as for
 * a page without ink), rendered again straight onto a white label raster (1200 × 1800 unless
 * another size is named) where cropping, turning and fitting that render would put it. Text, lines
 * and barcodes are drawn at the raster's own resolution instead of being enlarged from the first
 * render.
 */
export async function renderCropOnLabel(page: PDFPageProxy, scale: number, crop?: Rect, raster: Size = labelRaster): Promise<HTMLCanvasElement> {
  const first = page.getViewport({ scale });
  crop ??= { x: 0, y: 0, width: Math.ceil(first.width), height: Math.ceil(first.height) };
  const fit = fitOnLabel(crop.width, crop.height, raster);
  const { canvas, context } = createWhiteCanvas(raster.width, raster.height);
  if (!context) throw new Error(noContextMessage);
  const s = fit.scale;
  // The first render's point (u, v) lands at s·(u, v) unturned, or at s·(first.height − v, u) when
  // the view is turned clockwise; the offsets move the crop's top left corner (after the turn, its
  // bottom left) onto the fitted position.
  const viewport = page.getViewport({
    scale: scale * s,
    rotation: (first.rotation + (fit.turned ? 90 : 0)) % 360,
    offsetX: fit.turned ? fit.x - s * (first.height - crop.y - crop.height) : fit.x - s * crop.x,
    offsetY: fit.turned ? fit.y - s * crop.x : fit.y - s * crop.y,
  });
  context.beginPath();
  context.rect(fit.x, fit.y, fit.width, fit.height);
  context.clip();
  await page.render({ canvas, viewport, intent: printIntent }).promise;
  return canvas;
}
