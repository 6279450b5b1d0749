// The labels on a sheet that holds more than one thing: the page's ink is cut at its blank bands
// (gutters) into blocks, and a block the size of a shipping label that holds a barcode is a label.
// Failing that, labels printed smaller in a grid, or one larger label set apart from the rest of
// the page; a sheet of many small coded items (stamps, volume labels) stays whole. Blocks are
// rectangles of the ink map's cells.
import { lookAlike } from "./blockLayout";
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
/** The smallest label looked for when no stock-sized one is found, short and long side in inches. */
export const smallestLabelIn = [2, 3] as const;
/** Blocks of one grid are alike when each side is within this share of the largest's. */
export const likeShare = 0.8;
/** A block holding this many coded items in rows and columns is a sheet of small items. */
export const manyItems = 8;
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

/** Whether either side of the block falls short of `[short, long]` inches. */
function isSmallerThan(block: InkBounds, [short, long]: readonly [number, number], cellsPerInch: number): boolean {
  const [s, l] = sides(block);
  return s < short * cellsPerInch || l < long * cellsPerInch;
}

/** The smallest block a label of any stock leaves, short and long side in inches. */
const smallestStockIn = [
  Math.min(...labelStocks.map(([s]) => s)) * shortSideRange[0],
  Math.min(...labelStocks.map(([, l]) => l)) * longSideRange[0],
] as const;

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

/** The block's gutters by direction, the direction with the widest gutter first. */
function gutterLists(search: BlockSearch, block: InkBounds): Gutter[][] {
  return (["rows", "columns"] as const)
    .map((direction) => gutters(search, block, direction))
    .filter((list) => list.length > 0)
    .sort((a, b) => width(b[0]) - width(a[0]));
}

/** The block cut at the dominant gutters of one list: the widest and those nearly as wide. */
function cutDominant(map: InkMap, block: InkBounds, list: Gutter[]): InkBounds[] {
  return cut(map, block, list[0].direction, list.filter((g) => width(g) >= dominantShare * width(list[0])));
}

function labelsIn(search: BlockSearch, block: InkBounds): InkBounds[] {
  const { map, cellsPerInch } = search;
  if (isLabelSized(block, cellsPerInch)) return search.holdsBarcode(block) ? copiesIn(search, block) ?? [block] : [];
  if (isSmallerThan(block, smallestStockIn, cellsPerInch)) return [];

  // First the dominant gutters of each direction, the direction with the widest gutter first.
  const byDirection = gutterLists(search, block);
  let splitBarcodes = false;
  for (const list of byDirection) {
    const pieces = cutDominant(map, block, list);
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

/** Whether the block is no larger than a label of the largest stock. */
function isAtMostLabel(block: InkBounds, cellsPerInch: number): boolean {
  const [short, long] = sides(block);
  return labelStocks.some(([s, l]) => short <= shortSideRange[1] * s * cellsPerInch && long <= longSideRange[1] * l * cellsPerInch);
}

function areAlike(blocks: InkBounds[]): boolean {
  const all = blocks.map(sides);
  const [maxShort, maxLong] = [Math.max(...all.map(([s]) => s)), Math.max(...all.map(([, l]) => l))];
  return all.every(([s, l]) => s >= likeShare * maxShort && l >= likeShare * maxLong);
}

/**
 * Labels printed smaller than the stock, several alike in a grid: a coded block between the
 * smallest label and the stock's size, unless cutting it gives two or more such blocks alike.
 */
function gridLabelsIn(search: BlockSearch, block: InkBounds): InkBounds[] {
  const { map, cellsPerInch } = search;
  if (isSmallerThan(block, smallestLabelIn, cellsPerInch) || !search.holdsBarcode(block)) return [];
  for (const list of gutterLists(search, block)) {
    const found = cutDominant(map, block, list).flatMap((piece) => gridLabelsIn(search, piece));
    if (found.length >= 2 && areAlike(found)) return found;
  }
  return isAtMostLabel(block, cellsPerInch) ? [block] : [];
}

/**
 * One label larger than the stock: the one part of the page holding barcodes, set apart by
 * gutters from parts that hold none, and no larger than half the sheet. Walks down from the
 * block while exactly one piece of a cut holds barcodes.
 */
function codedPartIn(search: BlockSearch, block: InkBounds): InkBounds | undefined {
  const { map, cellsPerInch } = search;
  if (isSmallerThan(block, smallestLabelIn, cellsPerInch) || !search.holdsBarcode(block)) return undefined;
  const [pageShort, pageLong] = [Math.min(map.columns, map.rows), Math.max(map.columns, map.rows)];
  const [short, long] = sides(block);
  if (short <= pageLong / 2 && long <= pageShort) return block;
  for (const list of gutterLists(search, block)) {
    const coded = cutDominant(map, block, list).filter((piece) => search.holdsBarcode(piece));
    const part = coded.length === 1 ? codedPartIn(search, coded[0]) : undefined;
    if (part) return part;
  }
  return undefined;
}

/**
 * Whether the block, cut into rows and each row into columns at their dominant gutters, is a grid
 * of many items alike in size and layout: stamps or small labels from one template. (Their codes
 * are too small to be seen in every one of them.)
 */
function holdsManyItems(search: BlockSearch, block: InkBounds): boolean {
  const split = (b: InkBounds, direction: Direction) => {
    const list = gutters(search, b, direction);
    return list.length ? cutDominant(search.map, b, list) : [b];
  };
  const items = split(block, "rows").flatMap((row) => split(row, "columns"));
  return items.length >= manyItems && areAlike(items) && lookAlike(search.map, items);
}

/**
 * Labels printed smaller, side by side, inside what has a label's size: the pieces of a cut that
 * are all coded, alike in size and layout and no smaller than the smallest label, each split
 * further the same way. Nothing when the block is one label.
 */
function copiesIn(search: BlockSearch, block: InkBounds): InkBounds[] | undefined {
  const { map, cellsPerInch } = search;
  for (const list of gutterLists(search, block)) {
    const pieces = cutDominant(map, block, list);
    if (pieces.length < 2 || pieces.some((piece) => isSmallerThan(piece, smallestLabelIn, cellsPerInch))) continue;
    if (!areAlike(pieces) || !pieces.every((piece) => search.holdsBarcode(piece)) || !lookAlike(map, pieces)) continue;
    return pieces.flatMap((piece) => copiesIn(search, piece) ?? [piece]);
  }
  return undefined;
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
 * The labels of the sheet, in reading order, found by walking down from `whole` (the bounds of all
 * the ink): label-sized blocks holding a barcode (a label-sized block ends the walk, so does one
 * smaller than any label; a larger one is cut at its gutters); else smaller labels alike in a
 * grid; else the one coded part set apart from the rest, up to half the sheet. Empty when there
 * is none, or when what was found is a sheet of many small coded items: such a sheet stays whole.
 */
export function findLabelBlocks(search: BlockSearch, whole: InkBounds): InkBounds[] {
  let labels = labelsIn(search, whole);
  if (!labels.length) labels = gridLabelsIn(search, whole);
  if (!labels.length) labels = [codedPartIn(search, whole)].filter((part): part is InkBounds => part !== undefined);
  if (labels.some((label) => holdsManyItems(search, label))) return [];
  return readingOrder(labels);
}
