// Whether a part of a raster holds ink drawn like a barcode: a run of tall parallel bars, upright or
// on their side, or a square patch of a two-dimensional code. Text, rules and forms hold neither.
import type { InkBounds } from "./inkBounds";
import { cellSize, darkAt, type InkMap } from "./inkMap";

/** Bars in a row that make a linear code. */
export const minBars = 20;

interface Sizes {
  /** How far a bar runs unbroken to count as tall, in pixels. */
  tall: number;
  /** The widest bar, and the widest gap between two bars of one code, in pixels. */
  widest: number;
  /** The side of the windows searched for a two-dimensional code, in cells. */
  patchCells: number;
}

const sizesAt = (pxPerInch: number): Sizes => ({
  tall: Math.round(0.17 * pxPerInch),
  widest: Math.round(0.12 * pxPerInch),
  patchCells: Math.max(2, Math.round((0.33 * pxPerInch) / cellSize)),
});

/** A pixel rectangle: `across` pixels per line, `lines` lines; pixel (u, v) at start + u·stepU + v·stepV. */
interface Lines {
  start: number;
  across: number;
  lines: number;
  stepU: number;
  stepV: number;
}

/**
 * A line of at least `minBars` bars, each dark over the last `tall` lines, with narrow gaps between
 * them. Every fourth line is read: a bar is tall when it is dark on every line read across `tall`.
 */
function hasBars(dark: Uint8Array, { start, across, lines, stepU, stepV }: Lines, { tall, widest }: Sizes): boolean {
  const runs = new Int32Array(across);
  const needed = tall >> 2;
  for (let v = 0; v < lines; v += 4) {
    const line = start + v * stepV;
    for (let u = 0; u < across; u++) runs[u] = darkAt(dark, line + u * stepU) ? runs[u] + 1 : 0;
    if (v < tall - 1) continue;
    let bars = 0;
    for (let u = 0; u < across; ) {
      const inBar = runs[u] >= needed;
      let end = u;
      while (end < across && runs[end] >= needed === inBar) end++;
      if (inBar) bars = end - u <= widest ? bars + 1 : 0;
      else if (end - u > widest) bars = 0;
      if (bars >= minBars) return true;
      u = end;
    }
  }
  return false;
}

/**
 * A square window about a third of an inch across, about half of it dark, whose every row and
 * column has both dark and light pixels and changes between them often: the modules of a matrix
 * or stacked code. Lines of text leave blank rows between them. Windows with little ink in their
 * cells are passed over without reading their pixels.
 */
function hasCodePatch(map: InkMap, block: InkBounds, dark: Uint8Array, { patchCells: n }: Sizes): boolean {
  const { width } = map;
  const s = n * cellSize;
  const step = Math.max(1, n >> 1);
  for (let top = block.top; top + n - 1 <= block.bottom && (top + n) * cellSize <= map.height; top += step) {
    for (let left = block.left; left + n - 1 <= block.right && (left + n) * cellSize <= map.width; left += step) {
      let ink = 0;
      for (let r = top; r < top + n; r++) for (let c = left; c < left + n; c++) ink += map.inkInCell(c, r);
      if (ink < 0.3 * s * s) continue;
      const x0 = left * cellSize;
      const y0 = top * cellSize;
      let darkCount = 0;
      let changes = 0;
      let ok = true;
      for (let y = y0; y < y0 + s && ok; y++) {
        let inRow = 0;
        for (let x = x0; x < x0 + s; x++) {
          const d = darkAt(dark, y * width + x);
          inRow += d;
          if (x > x0 && d !== darkAt(dark, y * width + x - 1)) changes++;
        }
        ok = inRow > 0 && inRow < s;
        darkCount += inRow;
      }
      if (!ok || darkCount < 0.3 * s * s || darkCount > 0.7 * s * s || changes < 3 * s) continue;
      changes = 0;
      for (let x = x0; x < x0 + s && ok; x++) {
        let inColumn = 0;
        for (let y = y0; y < y0 + s; y++) {
          const d = darkAt(dark, y * width + x);
          inColumn += d;
          if (y > y0 && d !== darkAt(dark, (y - 1) * width + x)) changes++;
        }
        ok = inColumn > 0 && inColumn < s;
      }
      if (ok && changes >= 2 * s) return true;
    }
  }
  return false;
}

/** Whether `block` (in cells of the map) holds a barcode, at `pxPerInch` pixels per inch. */
export function holdsBarcodeInk(map: InkMap, block: InkBounds, pxPerInch: number): boolean {
  const { dark } = map;
  const sizes = sizesAt(pxPerInch);
  const x0 = block.left * cellSize;
  const y0 = block.top * cellSize;
  const w = Math.min(map.width, (block.right + 1) * cellSize) - x0;
  const h = Math.min(map.height, (block.bottom + 1) * cellSize) - y0;
  const start = y0 * map.width + x0;
  return (
    hasCodePatch(map, block, dark, sizes) ||
    hasBars(dark, { start, across: w, lines: h, stepU: 1, stepV: map.width }, sizes) ||
    hasBars(dark, { start, across: h, lines: w, stepU: map.width, stepV: 1 }, sizes)
  );
}
