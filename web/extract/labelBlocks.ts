// The labels on a sheet that holds more than one thing: the page's ink is cut at its blank bands
// (gutters) into blocks, and a block the size of a shipping label that holds a barcode is a label.
// Blocks are rectangles of the ink map's cells.
import type { InkBounds } from "./inkBounds";
import type { InkMap } from "./inkMap";

/** Label stock, short and long side in inches: 4 × 6 inches, and A6 (105 × 148 mm). */
export const labelStocks: readonly [number, number][] = [[4, 6], [105 / 25.4, 148 / 25.4]];
/** How far a label's ink box may fall short of, or overshoot, its stock's sides. */
export const shortSideRange = [0.8, 1.1] as const;
export const longSideRange = [0.65, 1.1] as const;
/** The narrowest gutter, in inches (about 12 pixels at 144 dpi): framed labels may stand that close. */
export const minGutterIn = 1 / 12;
/** A gutter counts only when it is at least this share of the block's widest. */
export const dominantShare = 0.7;
/** A band of ink at most this thick (inches; 4 pixels at 144 dpi) with blank on both sides is a rule or cut line, not content. */
export const separatorIn = 1 / 36;

export interface BlockSearch {
  map: InkMap;
  cellsPerInch: number;
  /** Whether the block holds ink drawn like a barcode. */
  holdsBarcode(block: InkBounds): boolean;
}

type Direction = "rows" | "columns";

interface Gutter {
  direction: Direction;
  /** First and last blank line, in page coordinates. */
  from: number;
  to: number;
}

const sides = (b: InkBounds) => {
  const w = b.right - b.left + 1;
  const h = b.bottom - b.top + 1;
  return [Math.min(w, h), Math.max(w, h)];
};

export function isLabelSized(block: InkBounds, cellsPerInch: number): boolean {
  const [short, long] = sides(block);
  return labelStocks.some(([s, l]) =>
    short >= shortSideRange[0] * s * cellsPerInch && short <= shortSideRange[1] * s * cellsPerInch &&
    long >= longSideRange[0] * l * cellsPerInch && long <= longSideRange[1] * l * cellsPerInch);
}

function isSmallerThanLabels(block: InkBounds, cellsPerInch: number): boolean {
  const [short, long] = sides(block);
  const minShort = Math.min(...labelStocks.map(([s]) => s)) * shortSideRange[0] * cellsPerInch;
  const minLong = Math.min(...labelStocks.map(([, l]) => l)) * longSideRange[0] * cellsPerInch;
  return short < minShort || long < minLong;
}

/** The block's gutters along one direction, widest first: runs of blank lines, thin separators counted as blank. */
function gutters(search: BlockSearch, block: InkBounds, direction: Direction): Gutter[] {
  const { map, cellsPerInch } = search;
  const [from, to] = direction === "rows" ? [block.top, block.bottom] : [block.left, block.right];
  const inked = (i: number) =>
    (direction === "rows" ? map.rowInk(i, block.left, block.right) : map.columnInk(i, block.top, block.bottom)) > 0;
  // Runs of lines alike: [first, last, inked].
  const runs: [number, number, boolean][] = [];
  for (let i = from; i <= to; i++) {
    const ink = inked(i);
    const last = runs[runs.length - 1];
    if (last && last[2] === ink) last[1] = i;
    else runs.push([i, i, ink]);
  }
  // A band that thin may straddle one cell boundary.
  const separator = Math.ceil(separatorIn * cellsPerInch) + 1;
  const narrowest = Math.max(1, Math.round(minGutterIn * cellsPerInch) - 1);
  const blank = runs.map(([a, b, ink], k) => !ink || (k > 0 && k < runs.length - 1 && b - a + 1 <= separator));
  const found: Gutter[] = [];
  for (let k = 1; k < runs.length - 1; k++) {
    if (!blank[k]) continue;
    let end = k;
    while (end + 1 < runs.length - 1 && blank[end + 1]) end++;
    const gutter = { direction, from: runs[k][0], to: runs[end][1] };
    if (gutter.to - gutter.from + 1 >= narrowest) found.push(gutter);
    k = end;
  }
  return found.sort((a, b) => b.to - b.from - (a.to - a.from));
}

/** The block cut at the given gutters of one direction, each piece tightened to its ink. */
function cut(map: InkMap, block: InkBounds, direction: Direction, at: Gutter[]): InkBounds[] {
  const pieces: InkBounds[] = [];
  let start = direction === "rows" ? block.top : block.left;
  for (const g of [...at].sort((a, b) => a.from - b.from)) {
    pieces.push(direction === "rows" ? { ...block, top: start, bottom: g.from - 1 } : { ...block, left: start, right: g.from - 1 });
    start = g.to + 1;
  }
  pieces.push(direction === "rows" ? { ...block, top: start } : { ...block, left: start });
  return pieces.map((p) => map.tighten(p)).filter((p): p is InkBounds => p !== undefined);
}

const width = (g: Gutter) => g.to - g.from + 1;

function labelsIn(search: BlockSearch, block: InkBounds): InkBounds[] {
  const { map, cellsPerInch } = search;
  if (isLabelSized(block, cellsPerInch)) return search.holdsBarcode(block) ? [block] : [];
  if (isSmallerThanLabels(block, cellsPerInch)) return [];

  // First the dominant gutters of each direction, the direction with the widest gutter first.
  const byDirection = (["rows", "columns"] as const)
    .map((direction) => gutters(search, block, direction))
    .filter((list) => list.length > 0)
    .sort((a, b) => width(b[0]) - width(a[0]));
  let splitBarcodes = false;
  for (const list of byDirection) {
    const dominant = list.filter((g) => width(g) >= dominantShare * width(list[0]));
    const pieces = cut(map, block, list[0].direction, dominant);
    const labels = pieces.flatMap((piece) => labelsIn(search, piece));
    if (labels.length) return labels;
    splitBarcodes ||= pieces.some((piece) => !search.holdsBarcode(piece));
  }
  // A label's own blank band can be as wide as the gutter around it. When those cuts parted a
  // barcode from the rest of its label, try each gutter alone, widest first. A sheet whose every
  // piece holds a barcode is a sheet of small labels, and stays whole.
  if (!splitBarcodes) return [];
  const singles = byDirection.flat().sort((a, b) => width(b) - width(a));
  for (const gutter of singles) {
    const labels = cut(map, block, gutter.direction, [gutter]).flatMap((piece) => labelsIn(search, piece));
    if (labels.length) return labels;
  }
  return [];
}

/** Labels in reading order of the page as viewed: rows from the top, each row from the left. */
function readingOrder(labels: InkBounds[]): InkBounds[] {
  const rows: InkBounds[][] = [];
  for (const label of [...labels].sort((a, b) => a.top - b.top)) {
    const row = rows[rows.length - 1];
    if (row && label.top <= Math.min(...row.map((l) => l.bottom))) row.push(label);
    else rows.push([label]);
  }
  return rows.flatMap((row) => row.sort((a, b) => a.left - b.left));
}

/**
 * The label-sized blocks holding a barcode, in reading order, found by walking down from `whole`
 * (the bounds of all the ink): a label-sized block ends the walk, so does one smaller than any
 * label; a larger one is cut at its gutters. Empty when the sheet holds no such block.
 */
export function findLabelBlocks(search: BlockSearch, whole: InkBounds): InkBounds[] {
  return readingOrder(labelsIn(search, whole));
}
