// Where a label lands on its raster: a raster's place on the 1200 × 1800 label raster (or the
// printer's dot grid), turned upright and fitted. Pure arithmetic, shared by the label finish and
// the print image.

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
