// Dashed cut lines in a raster: rows (or columns) of short thin dashes, evenly spaced. They part
// labels that touch, and are not the labels' content: the ink map leaves them out, so that a
// dashed line between two framed labels is blank space between them.

/** Pixels on a side of the ink map's cells, a power of two. */
const cellSize = 4;
const cellShift = 2;

/** The fewest dashes that make a line. */
export const minDashes = 6;

/** The raster's pixels, by index: ink (anything but paper), and solid (a good part of the way to black). */
export interface Pixels {
  ink(i: number): boolean;
  solid(i: number): boolean;
}

/** A run of ink pixels along a line: first pixel and one past the last. */
type Run = [number, number];

/**
 * Calls `found(u, v, length)` for each dash of every dashed line among the lines `candidates` of
 * a raster: along lines of `across` pixels (line v's pixel u at u·stepU + v·stepV), runs of ink
 * pixels from 3 pixels to `longest`, the line of dashes at most `thickest` solid pixels thick,
 * at least `minDashes` in a row, their lengths and the gaps between them alike within a factor of
 * two. Cells without ink (`inked(u, v)` false for the cell of pixel (u, v)) are passed over whole.
 */
function findAlong({ ink, solid }: Pixels, inked: (u: number, v: number) => boolean, across: number, lines: number, stepU: number, stepV: number, longest: number, thickest: number, candidates: number[], found: (u: number, v: number, length: number) => void) {
  const at = (u: number, v: number) => ink(u * stepU + v * stepV);
  // The faint edge of a line drawn between pixel rows is light here.
  const lightAlong = ([a, b]: Run, v: number) => {
    if (v < 0 || v >= lines) return true;
    for (let u = a; u < b; u++) if (solid(u * stepU + v * stepV)) return false;
    return true;
  };
  // The run is a dash's when light lines lie along it on both sides, at most `thickest` lines of ink apart.
  const thin = (run: Run, v: number) => {
    let above = 1;
    while (above <= thickest && !lightAlong(run, v - above)) above++;
    let below = 1;
    while (above + below - 1 <= thickest && !lightAlong(run, v + below)) below++;
    return above + below - 1 <= thickest;
  };
  const alike = (values: number[]) => Math.max(...values) <= 2 * Math.min(...values);
  const settle = (dashes: Run[], v: number) => {
    if (dashes.length < minDashes) return;
    const gaps = dashes.slice(1).map(([a], i) => a - dashes[i][1]);
    // A line's first and last dash may be cut short where the line ends.
    const inner = dashes.length >= minDashes + 2 ? dashes.slice(1, -1) : dashes;
    if (!alike(inner.map(([a, b]) => b - a)) || !alike(gaps)) return;
    // Dashes are marks apart: the gaps between them are blank on the lines beside too, where the
    // stepped edge of a slightly turned rule runs on.
    const blankBeside = dashes.slice(1).every(([a], i) => {
      for (let u = dashes[i][1] + 1; u < a - 1; u++) if (at(u, v - 1) || at(u, v + 1)) return false;
      return true;
    });
    if (blankBeside) for (const [a, b] of dashes) found(a, v, b - a);
  };
  // Runs of a dash's length one after another, each near the last: a line's dashes once the thick
  // among them (a letter's stroke) part it. Thickness is read only for a row long enough to be a line.
  const settleRow = (row: Run[], v: number) => {
    if (row.length < minDashes) return;
    let dashes: Run[] = [];
    for (const run of row) {
      if (thin(run, v)) dashes.push(run);
      else {
        settle(dashes, v);
        dashes = [];
      }
    }
    settle(dashes, v);
  };
  for (const v of candidates) {
    if (v < 2 || v >= lines - 2) continue;
    let row: Run[] = [];
    for (let u = 0; u < across; ) {
      if (!inked(u, v)) {
        u = (u | (cellSize - 1)) + 1;
        continue;
      }
      if (!at(u, v)) {
        u++;
        continue;
      }
      let end = u;
      while (end < across && at(end, v)) end++;
      const last = row[row.length - 1];
      const dashLength = end - u >= 3 && end - u <= longest;
      if (!dashLength || (last && u - last[1] > longest)) {
        settleRow(row, v);
        row = [];
      }
      if (dashLength) row.push([u, end]);
      u = end;
    }
    settleRow(row, v);
  }
}

/**
 * The pixel lines worth reading for dashes: those of each row of cells (or column, when
 * `upright`) holding at least twice `minDashes` cells with a little ink, a thin line's worth, and
 * no more in the cells to one side (a cut line may run close along a label's edge): the marks of a dashed or dotted line, however close
 * together.
 */
function candidateLines(inkCells: Uint8Array, columns: number, rows: number, upright: boolean): number[] {
  const found: number[] = [];
  const thinLine = 3 * cellSize;
  const [lines, along] = upright ? [columns, rows] : [rows, columns];
  // Cell j of line i is at i·stepI + j·stepJ; its neighbours across the line are stepI away.
  const [stepI, stepJ] = upright ? [1, columns] : [columns, 1];
  const needed = 2 * minDashes;
  for (let i = 0; i < lines; i++) {
    let cells = 0;
    for (let j = 0, at = i * stepI; j < along && cells < needed; j++, at += stepJ) {
      const ink = inkCells[at];
      if (ink === 0 || ink > thinLine) continue;
      const before = i >= 1 ? inkCells[at - stepI] : 0;
      const after = i + 1 < lines ? inkCells[at + stepI] : 0;
      if (Math.min(before, after) <= thinLine) cells++;
    }
    if (cells >= needed) for (let k = 0; k < cellSize; k++) found.push(i * cellSize + k);
  }
  return found;
}

/**
 * Every dash of the raster's dashed lines, level and upright, as a pixel rectangle one pixel
 * larger all round than its run of ink: `found(x, y, width, height)`. Ink, not only dark pixels:
 * a thin line drawn across two rows of pixels is two rows of grey. Only lines of cells that show
 * the pattern of dashes in the ink map's counts are read pixel by pixel.
 */
export function findDashes(pixels: Pixels, width: number, height: number, pxPerInch: number, inkCells: Uint8Array, found: (x: number, y: number, w: number, h: number) => void) {
  const longest = Math.round(0.15 * pxPerInch);
  // A cut line is a hairline: up to about 0.03 in of solid ink across, a line drawn between rows
  // of pixels among them. (Text's strokes stand taller than that above and below.)
  const thickest = Math.max(3, Math.round(0.03 * pxPerInch));
  const columns = Math.ceil(width / cellSize);
  const rows = Math.ceil(height / cellSize);
  const level = candidateLines(inkCells, columns, rows, false);
  const upright = candidateLines(inkCells, columns, rows, true);
  // Which cells held ink before any dash was taken out of the counts.
  const inkedCells = inkCells.map((n) => (n > 0 ? 1 : 0));
  const inked = (x: number, y: number) => inkedCells[(y >> cellShift) * columns + (x >> cellShift)] === 1;
  findAlong(pixels, inked, width, height, 1, width, longest, thickest, level, (u, v, length) => found(u - 1, v - 1, length + 2, 3));
  findAlong(pixels, (u, v) => inked(v, u), height, width, width, 1, longest, thickest, upright, (u, v, length) => found(v - 1, u - 1, 3, length + 2));
}
