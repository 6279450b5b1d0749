// The whitespace scan: where the ink of a raster lies.

/** Inclusive pixel coordinates of the smallest rectangle holding every ink pixel. */
export interface InkBounds {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** RGBA pixels of a rectangle of the raster, rows from the top, four bytes a pixel. */
export type ReadPixels = (x: number, y: number, width: number, height: number) => ArrayLike<number>;

/** A channel strictly below this is dark. */
export const inkThreshold = 245;
/** A pixel whose alpha is strictly above this is visible. */
export const visibilityThreshold = 10;
/** Rows or columns read at a time. */
export const scanBand = 16;

const isInkAt = (pixels: ArrayLike<number>, i: number) =>
  pixels[i + 3] > visibilityThreshold &&
  (pixels[i] < inkThreshold || pixels[i + 1] < inkThreshold || pixels[i + 2] < inkThreshold);

/**
 * The bounds of the ink in a `width` × `height` raster, or undefined when there is none. Ink is a
 * visible pixel with at least one channel below the threshold.
 *
 * Each edge is found by reading bands inwards from that side and stopping at the first ink, so a
 * label with ink near its edges is read only in thin strips instead of copied out whole; a blank
 * raster is read once in full.
 */
export function findInkBounds(read: ReadPixels, width: number, height: number): InkBounds | undefined {
  // The first row, counted from `from` in steps of `step`, that holds ink between columns x0 and x1.
  const firstInkRow = (from: number, step: 1 | -1, x0: number, x1: number): number | undefined => {
    const w = x1 - x0 + 1;
    for (let start = from; start >= 0 && start < height; start += step * scanBand) {
      const end = step > 0 ? Math.min(height - 1, start + scanBand - 1) : Math.max(0, start - scanBand + 1);
      const y0 = Math.min(start, end);
      const band = read(x0, y0, w, Math.abs(end - start) + 1);
      for (let y = start; step > 0 ? y <= end : y >= end; y += step) {
        const row = (y - y0) * w * 4;
        for (let x = 0; x < w; x++) if (isInkAt(band, row + x * 4)) return y;
      }
    }
    return undefined;
  };
  // The first column, counted from `from` in steps of `step`, that holds ink between rows y0 and y1.
  const firstInkColumn = (from: number, step: 1 | -1, y0: number, y1: number): number | undefined => {
    const h = y1 - y0 + 1;
    for (let start = from; start >= 0 && start < width; start += step * scanBand) {
      const end = step > 0 ? Math.min(width - 1, start + scanBand - 1) : Math.max(0, start - scanBand + 1);
      const x0 = Math.min(start, end);
      const w = Math.abs(end - start) + 1;
      const band = read(x0, y0, w, h);
      for (let x = start; step > 0 ? x <= end : x >= end; x += step) {
        for (let y = 0; y < h; y++) if (isInkAt(band, (y * w + (x - x0)) * 4)) return x;
      }
    }
    return undefined;
  };

  const top = firstInkRow(0, 1, 0, width - 1);
  if (top === undefined) return undefined;
  // Row `top` holds ink, so each later search finds some; the fallbacks only keep the types whole.
  const bottom = firstInkRow(height - 1, -1, 0, width - 1) ?? top;
  const left = firstInkColumn(0, 1, top, bottom) ?? 0;
  const right = firstInkColumn(width - 1, -1, top, bottom) ?? width - 1;
  return { left, top, right, bottom };
}
