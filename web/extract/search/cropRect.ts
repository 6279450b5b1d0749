// The crop rectangle around a raster's ink: its ink bounds with a margin, clamped to the raster.
import type { Rect } from "../../shared/labelFit";
import type { InkBounds } from "./inkBounds";

export const cropMarginPx = 8;

/** The ink bounds widened by the margin on every side and clamped to a width × height raster. */
export function cropRect(bounds: InkBounds, width: number, height: number): Rect {
  const x = Math.max(0, bounds.left - cropMarginPx);
  const y = Math.max(0, bounds.top - cropMarginPx);
  const right = Math.min(width - 1, bounds.right + cropMarginPx);
  const bottom = Math.min(height - 1, bounds.bottom + cropMarginPx);
  return { x, y, width: right - x + 1, height: bottom - y + 1 };
}
