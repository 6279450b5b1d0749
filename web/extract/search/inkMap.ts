// Where a raster's ink lies, read in one pass: ink counted in square cells of a few pixels, with
// running counts along the cell rows and down the cell columns, so that the ink of any row or
// column of cells inside any rectangle is counted in one step; and which pixels are dark, for the
// barcode test. Paper pixels, most of a page, cost one comparison each.
import { leaveOutCropMarks } from "./cropMarks";
import { findDashes } from "./dashedLines";
import { findInkBounds, type InkBounds, visibilityThreshold } from "./inkBounds";
import { inkThresholdOf } from "./paperLevel";

/** Pixels on a side of a cell. */
export const cellSize = 4;
const cellShift = 2;
/** How far apart a pixel's channels may lie for it to count as grey rather than a colour. */
export const colourSpread = 96;
/** Opaque white as a signed 32-bit pixel word. */
const white = -1;

export interface InkMap {
  /** The raster's size in pixels. */
  width: number;
  height: number;
  /** The cell grid's size. */
  columns: number;
  rows: number;
  /**
   * One bit a pixel, row after row, set where it is darker than half grey composited over white,
   * and grey rather than a colour; read with `darkAt`.
   */
  dark: Uint8Array;
  /** Ink pixels in cell (column, row). */
  inkInCell(column: number, row: number): number;
  /** Ink pixels in cell row `row` between cell columns `left` and `right`, inclusive. */
  rowInk(row: number, left: number, right: number): number;
  /** Ink pixels in cell column `column` between cell rows `top` and `bottom`, inclusive. */
  columnInk(column: number, top: number, bottom: number): number;
  /** The smallest rectangle of cells inside `area` (cells) holding all of its ink, or undefined when it has none. */
  tighten(area: InkBounds): InkBounds | undefined;
  /**
   * The exact pixel bounds of the ink inside `area` (cells), or undefined when it has none; with
   * `withDashes`, of the dashed lines' pixels too.
   */
  pixelBounds(area: InkBounds, withDashes?: boolean): InkBounds | undefined;
  /** How many cells inside `area` (cells) hold a dash of a dashed line left out of the ink: of level or upright lines, or of either. */
  dashesIn(area: InkBounds, lines?: DashedLines): number;
}

/** Dashed lines running across the page, or down it. */
export type DashedLines = "level" | "upright";

/** 1 where pixel `i` of `dark` (an ink map's dark bits) is dark, else 0. */
export const darkAt = (dark: Uint8Array, i: number) => (dark[i >> 3] >> (i & 7)) & 1;

/**
 * Counts each cell's ink and marks the dark pixels. Pixels are read as signed 32-bit words (small
 * integers to the script engine, where unsigned ones above 2^31 are not); on every platform
 * browsers run on, red is the low byte.
 */
function countInk(words: Int32Array, width: number, height: number, columns: number, inkCells: Uint8Array, dark: Uint8Array, ink: number) {
  const visible = visibilityThreshold;
  const shift = cellShift;
  const paper = white;
  for (let y = 0; y < height; y++) {
    const rowStart = y * width;
    const rowEnd = rowStart + width;
    const cellRow = (y >> shift) * columns;
    for (let i = rowStart; i < rowEnd; i++) {
      const p = words[i];
      if (p === paper) continue; // most of a page
      const alpha = p >>> 24;
      const r = p & 0xff;
      const g = (p >> 8) & 0xff;
      const b = (p >> 16) & 0xff;
      if (alpha <= visible || (r >= ink && g >= ink && b >= ink)) continue;
      inkCells[cellRow + ((i - rowStart) >> shift)]++;
      // Composited over white, the channels' sum 765 − alpha/255 · (765 − r − g − b) is below
      // half; and grey or black, as codes are printed, rather than a colour (a logo's field).
      if (765 * 255 - alpha * (765 - r - g - b) < 384 * 255 && Math.max(r, g, b) - Math.min(r, g, b) <= colourSpread) dark[i >> 3] |= 1 << (i & 7);
    }
  }
}

/**
 * along[r * (columns + 1) + c]: ink in cell row r left of cell column c; down[r * columns + c]: ink
 * in cell column c above cell row r. Sixteen bits hold them for any page render (16 ink pixels a
 * cell, a few thousand cells a line); rasters too large for that take 32.
 */
function runningCounts(inkCells: Uint8Array, columns: number, rows: number) {
  const Counts = Math.max(columns, rows) * cellSize * cellSize < 0x10000 ? Uint16Array : Uint32Array;
  const along = new Counts((columns + 1) * rows);
  const down = new Counts(columns * (rows + 1));
  for (let r = 0; r < rows; r++) {
    let run = 0;
    const cells = r * columns;
    const alongRow = r * (columns + 1);
    for (let c = 0; c < columns; c++) {
      const n = inkCells[cells + c];
      run += n;
      along[alongRow + c + 1] = run;
      down[cells + columns + c] = down[cells + c] + n;
    }
  }
  return { along, down };
}

/** Sums of the cells above and to the left of each cell corner, for counting any rectangle in four reads. */
export function cornerSums(cells: Uint8Array, columns: number, rows: number): Uint32Array {
  const sums = new Uint32Array((columns + 1) * (rows + 1));
  for (let r = 0; r < rows; r++) {
    let run = 0;
    for (let c = 0; c < columns; c++) {
      run += cells[r * columns + c];
      sums[(r + 1) * (columns + 1) + c + 1] = sums[r * (columns + 1) + c + 1] + run;
    }
  }
  return sums;
}

/** The sum of the cells inside `area` (cells, inclusive), from their corner sums. */
export function countIn(sums: Uint32Array, columns: number, { left, top, right, bottom }: InkBounds): number {
  const at = (column: number, row: number) => sums[row * (columns + 1) + column];
  return at(right + 1, bottom + 1) - at(left, bottom + 1) - at(right + 1, top) + at(left, top);
}

/** Whether a pixel word is ink, by the whitespace crop's test with the paper's threshold `ink`. */
export function isInk(p: number, ink: number): boolean {
  if (p === white) return false;
  const alpha = p >>> 24;
  return alpha > visibilityThreshold && ((p & 0xff) < ink || ((p >> 8) & 0xff) < ink || ((p >> 16) & 0xff) < ink);
}

/** Whether a pixel word, composited over white, is darker than half grey: more than a line's faint edge. */
function isSolid(p: number): boolean {
  const alpha = p >>> 24;
  return 765 * 255 - alpha * (765 - (p & 0xff) - ((p >> 8) & 0xff) - ((p >> 16) & 0xff)) < 384 * 255;
}

/** The cells holding a dash of a dashed line, of level lines and of upright ones. */
type DashCells = Record<DashedLines, Uint8Array>;

/**
 * Takes the pixels of the raster's dashed lines out of the cells' ink counts (they stay dark), and
 * marks the cells they were in; nothing when the raster has none, as most have not.
 */
function leaveOutDashedLines(words: Int32Array, width: number, height: number, columns: number, pxPerInch: number, inkCells: Uint8Array, ink: number): DashCells | undefined {
  let left: Uint8Array | undefined;
  let dashCells: DashCells | undefined;
  findDashes({ ink: (i) => isInk(words[i], ink), solid: (i) => isSolid(words[i]) }, width, height, pxPerInch, inkCells, (x0, y0, w, h) => {
    left ??= new Uint8Array((width * height + 7) >> 3);
    dashCells ??= { level: new Uint8Array(inkCells.length), upright: new Uint8Array(inkCells.length) };
    const cells = dashCells[w > h ? "level" : "upright"];
    for (let y = Math.max(0, y0); y < Math.min(height, y0 + h); y++) {
      for (let x = Math.max(0, x0); x < Math.min(width, x0 + w); x++) {
        const i = y * width + x;
        if (darkAt(left, i) || !isInk(words[i], ink)) continue;
        left[i >> 3] |= 1 << (i & 7);
        const cell = (y >> cellShift) * columns + (x >> cellShift);
        inkCells[cell]--;
        cells[cell] = 1;
      }
    }
  });
  return dashCells;
}

/**
 * The ink map of an RGBA raster, with the ink test of the whitespace crop against the paper's
 * threshold (`paperInk`, read from the raster unless given). Given the raster's resolution, it
 * leaves dashed cut lines and crop marks out of the ink.
 */
export function inkMap(rgba: Uint8ClampedArray | Uint8Array, width: number, height: number, pxPerInch?: number, paperInk?: number): InkMap {
  const columns = Math.ceil(width / cellSize);
  const rows = Math.ceil(height / cellSize);
  // A cell holds at most 16 ink pixels.
  const inkCells = new Uint8Array(columns * rows);
  // Bits rather than bytes: fresh memory is slow to touch the first time.
  const dark = new Uint8Array((width * height + 7) >> 3);
  const words = new Int32Array(rgba.buffer, rgba.byteOffset, width * height);
  // A scan's or a tinted page's paper is not ink.
  const ink = paperInk ?? inkThresholdOf(words);
  countInk(words, width, height, columns, inkCells, dark, ink);
  const dashCells = pxPerInch ? leaveOutDashedLines(words, width, height, columns, pxPerInch, inkCells, ink) : undefined;
  if (pxPerInch) leaveOutCropMarks(inkCells, columns, rows, pxPerInch / cellSize);
  const dashSums = dashCells && { level: cornerSums(dashCells.level, columns, rows), upright: cornerSums(dashCells.upright, columns, rows) };
  const { along, down } = runningCounts(inkCells, columns, rows);
  const rowInk = (r: number, left: number, right: number) => along[r * (columns + 1) + right + 1] - along[r * (columns + 1) + left];
  const columnInk = (c: number, top: number, bottom: number) => down[(bottom + 1) * columns + c] - down[top * columns + c];
  const tighten = ({ left, top, right, bottom }: InkBounds): InkBounds | undefined => {
    while (top <= bottom && rowInk(top, left, right) === 0) top++;
    if (top > bottom) return undefined;
    while (rowInk(bottom, left, right) === 0) bottom--;
    while (columnInk(left, top, bottom) === 0) left++;
    while (columnInk(right, top, bottom) === 0) right--;
    return { left, top, right, bottom };
  };
  // The whitespace scan itself, over the pixels of the tightened cells: it reads in from each edge
  // and stops at the first ink, which lies in the edge cells.
  const pixelBounds = (area: InkBounds, withDashes = false): InkBounds | undefined => {
    const cells = withDashes ? area : tighten(area);
    if (!cells) return undefined;
    const x0 = cells.left * cellSize;
    const y0 = cells.top * cellSize;
    const w = Math.min(width, (cells.right + 1) * cellSize) - x0;
    const h = Math.min(height, (cells.bottom + 1) * cellSize) - y0;
    const read = (x: number, y: number, rw: number, rh: number) => {
      const out = new Uint8ClampedArray(rw * rh * 4);
      for (let row = 0; row < rh; row++) {
        const from = ((y0 + y + row) * width + x0 + x) * 4;
        out.set(rgba.subarray(from, from + rw * 4), row * rw * 4);
      }
      return out;
    };
    const b = findInkBounds(read, w, h);
    return b && { left: b.left + x0, top: b.top + y0, right: b.right + x0, bottom: b.bottom + y0 };
  };
  const inkInCell = (c: number, r: number) => inkCells[r * columns + c];
  const dashesIn = (area: InkBounds, lines?: DashedLines) => {
    if (!dashSums) return 0;
    return lines ? countIn(dashSums[lines], columns, area) : countIn(dashSums.level, columns, area) + countIn(dashSums.upright, columns, area);
  };
  return { width, height, columns, rows, dark, inkInCell, rowInk, columnInk, tighten, pixelBounds, dashesIn };
}
