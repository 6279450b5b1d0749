// Where a raster's label lands: the crop rectangle around its ink, and its place on the 1200 × 1800
// label raster. Pure arithmetic, shared by the raster finish and the page-crop render.
import type { InkBounds } from "./inkBounds";

export const cropMarginPx = 8;
export const labelRaster = { width: 1200, height: 1800 } as const;

/** A raster's size in pixels. */
export interface Size {
  width: number;
  height: number;
}

/** A rectangle in pixels; for a crop, whole pixels. */
export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The ink bounds widened by the margin on every side and clamped to a width × height raster. */
export function cropRect(bounds: InkBounds, width: number, height: number): Rect {
  const x = Math.max(0, bounds.left - cropMarginPx);
  const y = Math.max(0, bounds.top - cropMarginPx);
  const right = Math.min(width - 1, bounds.right + cropMarginPx);
  const bottom = Math.min(height - 1, bounds.bottom + cropMarginPx);
  return { x, y, width: right - x + 1, height: bottom - y + 1 };
}

/** How a width × height raster is placed on the label: `turned` a quarter turn clockwise first, then scaled and centred. */
export interface LabelFit extends Rect {
  turned: boolean;
  scale: number;
}

/**
 * A raster wider than tall is turned a quarter turn clockwise; the upright raster is scaled, keeping
 * its shape, until one side fills the label raster (the 1200 × 1800 one unless another is named),
 * and centred. Fractional positions are kept.
 */
export function fitOnLabel(width: number, height: number, raster: Size = labelRaster): LabelFit {
  const turned = width > height;
  const [uprightWidth, uprightHeight] = turned ? [height, width] : [width, height];
  const scale = Math.min(raster.width / uprightWidth, raster.height / uprightHeight);
  const drawWidth = uprightWidth * scale;
  const drawHeight = uprightHeight * scale;
  return {
    turned,
    scale,
    x: (raster.width - drawWidth) / 2,
    y: (raster.height - drawHeight) / 2,
    width: drawWidth,
    height: drawHeight,
  };
}
