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
  // The first row (or column) holding ink, counted from `from` in steps of `step`, looking only
  // across columns (or rows) `lo` to `hi`.
  const firstInkLine = (rows: boolean, from: number, step: 1 | -1, lo: number, hi: number): number | undefined => {
    const count = rows ? height : width;
    const span = hi - lo + 1;
    for (let start = from; start >= 0 && start < count; start += step * scanBand) {
      const end = Math.min(count - 1, Math.max(0, start + step * (scanBand - 1)));
      const first = Math.min(start, end);
      const lines = Math.abs(end - start) + 1;
      const band = rows ? read(lo, first, span, lines) : read(first, lo, lines, span);
      for (let line = start; line !== end + step; line += step) {
        for (let k = 0; k < span; k++) {
          const i = rows ? (line - first) * span + k : k * lines + (line - first);
          if (isInkAt(band, i * 4)) return line;
        }
      }
    }
    return undefined;
  };

  const top = firstInkLine(true, 0, 1, 0, width - 1);
  if (top === undefined) return undefined;
  // Row `top` holds ink, so each later search finds some; the fallbacks only keep the types whole.
  const bottom = firstInkLine(true, height - 1, -1, 0, width - 1) ?? top;
  const left = firstInkLine(false, 0, 1, top, bottom) ?? 0;
  const right = firstInkLine(false, width - 1, -1, top, bottom) ?? width - 1;
  return { left, top, right, bottom };
}
