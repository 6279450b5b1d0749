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
 *
 * Each edge is found by scanning inwards from that side and stopping at the first ink, so a label
 * with ink near its edges is read only in thin bands; a blank raster is read once in full.
 */
export function findInkBounds(pixels: ArrayLike<number>, width: number, height: number): InkBounds | undefined {
  const isInk = (x: number, y: number) => {
    const i = (y * width + x) * 4;
    return (
      pixels[i + 3] > visibilityThreshold &&
      (pixels[i] < inkThreshold || pixels[i + 1] < inkThreshold || pixels[i + 2] < inkThreshold)
    );
  };
  const rowHasInk = (y: number) => {
    for (let x = 0; x < width; x++) if (isInk(x, y)) return true;
    return false;
  };
  const columnHasInk = (x: number, top: number, bottom: number) => {
    for (let y = top; y <= bottom; y++) if (isInk(x, y)) return true;
    return false;
  };

  let top = 0;
  while (top < height && !rowHasInk(top)) top++;
  if (top === height) return undefined;
  let bottom = height - 1;
  while (!rowHasInk(bottom)) bottom--;
  let left = 0;
  while (!columnHasInk(left, top, bottom)) left++;
  let right = width - 1;
  while (!columnHasInk(right, top, bottom)) right--;
  return { left, top, right, bottom };
}
