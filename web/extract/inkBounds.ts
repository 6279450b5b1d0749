// The whitespace scan: where the ink of a raster lies.

/** Inclusive pixel coordinates of the smallest rectangle holding every ink pixel. */
export interface InkBounds {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** A channel strictly below this is dark. */
export const inkThreshold = 245;
/** A pixel whose alpha is strictly above this is visible. */
export const visibilityThreshold = 10;

/**
 * The bounds of the ink in RGBA pixel data (rows from the top, four bytes a pixel), or undefined
 * when there is none. Ink is a visible pixel with at least one channel below the threshold.
 */
export function findInkBounds(pixels: ArrayLike<number>, width: number, height: number): InkBounds | undefined {
  let left = width;
  let top = height;
  let right = -1;
  let bottom = -1;
  for (let y = 0; y < height; y++) {
    const rowStart = y * width * 4;
    for (let x = 0; x < width; x++) {
      const i = rowStart + x * 4;
      if (pixels[i + 3] <= visibilityThreshold) continue;
      if (pixels[i] < inkThreshold || pixels[i + 1] < inkThreshold || pixels[i + 2] < inkThreshold) {
        if (x < left) left = x;
        if (x > right) right = x;
        if (y < top) top = y;
        if (y > bottom) bottom = y;
      }
    }
  }
  return right < 0 ? undefined : { left, top, right, bottom };
}
