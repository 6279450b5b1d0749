// Whether a label image, as stored, is what the page shows where it is drawn. The image's own
// pixels print sharper than a render, but only the page's drawing says how they show: a matrix
// may turn or mirror the image, a page may be turned, a white box and new text may be drawn over
// an old address, a clip or a layer that is off may hide it. Rather than follow every such state,
// the image is compared with a small render of its area and used only when the two agree.

/** How many grid cells the longer side of the compared area has. */
export const agreementCells = 96;
/** A cell is inked when a pixel in it is at least this dark (0–255 grey). */
const inkLevel = 160;
/** The cells along each edge of the area that the comparison leaves out. */
export const edgeCells = 2;
/** The share of inked cells, of either side, that may lack an inked cell near them on the other. */
export const largestDisagreement = 0.06;

/** Inked cells of a grey raster (one byte a pixel), `columns` × `rows` cells over `width` × `height` pixels. */
export function inkedCells(grey: Uint8Array, width: number, height: number, columns: number, rows: number): Uint8Array {
  const cells = new Uint8Array(columns * rows);
  for (let y = 0; y < height; y++) {
    const row = Math.min(rows - 1, Math.floor((y * rows) / height)) * columns;
    for (let x = 0; x < width; x++) {
      if (grey[y * width + x] <= inkLevel) cells[row + Math.min(columns - 1, Math.floor((x * columns) / width))] = 1;
    }
  }
  return cells;
}

/**
 * The share of inked cells in `a` or `b` with no inked cell of the other within one cell (scaling
 * and smoothing move an edge by a cell); 0 when neither has ink. The `border` cells along each edge
 * are left out: a frame or rule drawn along the image's edge changes nothing the image says.
 */
export function disagreement(a: Uint8Array, b: Uint8Array, columns: number, rows: number, border = 0): number {
  const near = (cells: Uint8Array, c: number, r: number) => {
    for (let dr = -1; dr <= 1; dr++) {
      for (let dc = -1; dc <= 1; dc++) {
        const [cc, rr] = [c + dc, r + dr];
        if (cc >= 0 && rr >= 0 && cc < columns && rr < rows && cells[rr * columns + cc]) return true;
      }
    }
    return false;
  };
  let inked = 0;
  let unmatched = 0;
  for (let r = border; r < rows - border; r++) {
    for (let c = border; c < columns - border; c++) {
      const i = r * columns + c;
      if (a[i]) {
        inked++;
        if (!near(b, c, r)) unmatched++;
      }
      if (b[i]) {
        inked++;
        if (!near(a, c, r)) unmatched++;
      }
    }
  }
  return inked ? unmatched / inked : 0;
}

/** The grid for an area of `width` × `height`: `agreementCells` along its longer side. */
export function agreementGrid(width: number, height: number): { columns: number; rows: number } {
  const long = Math.max(width, height);
  return {
    columns: Math.max(1, Math.round((agreementCells * width) / long)),
    rows: Math.max(1, Math.round((agreementCells * height) / long)),
  };
}
