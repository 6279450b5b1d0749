// The labels on a sheet that holds more than one thing. The page's ink is cut at its blank bands
// (gutters), along either direction, into pieces; runs of neighbouring pieces are weighed as
// labels: coded, at least 2 × 3 inches and at most half the sheet, and each piece's own labels the
// same way, every block once. A framed piece that is a label stands alone, and so does a framed
// box without a code (a receipt); a frame or a cut line marks a label somewhat smaller than one
// without; a dashed line inside a block does not part it (labels hold dashed rules of their own).
// Of the choices a block offers, `choiceTerms` keeps the best. A box drawn in dashed cut lines
// that holds a code is a label of its own, and no label reaches into such a box. A sheet whose
// barcodes are not all in labels, or whose labels are many small coded items alike (stamps),
// prints whole, and so does one too busy to search in the work allowed. The labels are then made
// whole (`wholeLabels`). Blocks are rectangles of the ink map's cells.
import { lookAlike } from "./blockLayout";
import { contains, fitsHalfSheet, isLabelSized, isSmallerThan, labelStocks, longSideRange, sides, smallestLabelIn, union } from "./blockGeometry";
import { aroundCutOuts, cutOutFrames, cutOutOptions } from "./cutOutFrames";
import { wholeLabelOptions, wholeLabels } from "./wholeLabels";
import type { CodeSeeds } from "./barcodeInk";
import type { InkBounds } from "./inkBounds";
import type { InkMap } from "./inkMap";
import type { WholeSheetReason } from "../../shared/types";

export { isLabelSized, labelStocks, smallestLabelIn };
/** The longest side a label's ink may have, in inches. */
const longestLabelIn = longSideRange[1] * Math.max(...labelStocks.map(([, long]) => long));
/** The narrowest gutter, in inches (about 12 pixels at 144 dpi): framed labels may stand that close. */
export const minGutterIn = 1 / 12;
/** A gutter counts only when it is at least this share of the block's widest. */
export const dominantShare = 0.7;
/**
 * The smallest ink of a label whose edge is marked, by a cut line beside it or a frame round it: a
 * small label's ink inside its margins, or a frame drawn a hair inside the label's edge.
 */
export const cutLabelIn = [1.6, 2.4] as const;
/** Blocks of one grid are alike when each side is within this share of the largest's. */
export const likeShare = 0.8;
/** A block holding this many coded items in rows and columns is a sheet of small items. */
export const manyItems = 8;
/** A band of ink at most this thick (inches; 4 pixels at 144 dpi) with blank on both sides is a rule or cut line, not content. */
export const separatorIn = 1 / 36;
/** A dashed line in a gutter is a cut line when its dashes fill this share of the cells along the block. */
export const cutLineShare = 0.3;
/** A run's end piece is held to the piece outside it when its gap there is less than this share of its gap inside. */
export const clingShare = 1 / 3;
/** A block is framed when ink lies along this share of the cells of each of its edges. */
export const framedShare = 0.95;
/**
 * Ink this near a label's ink (inches; twice the narrowest gutter) is the label's own: a heading
 * stands about 0.12 inches above the address under it.
 */
export const closeInkIn = 2 * minGutterIn;
/** `closeInkIn` in the ink map's cells. */
const closeCells = (search: { cellsPerInch: number }) => Math.ceil(closeInkIn * search.cellsPerInch);
/** How far a label smaller than 2 × 3 inches stands from its neighbours, in inches, unless its own gaps are narrower. */
export const smallLabelGapIn = 1 / 4;
/**
 * Neighbouring labels that together fit a label stock are parted only where the band between them
 * is at least this many times as wide as the widest gutter the same way inside either, or where a
 * cut line or a frame parts them. (Copies of one template taken as one are parted after, as
 * labels printed smaller side by side.)
 */
export const partingGapShare = 1.5;
/** The work a search may do, in lines of cells read and blocks weighed: far more than any real sheet needs. */
export const searchBudget = 4_000_000;

export interface BlockSearch {
  map: InkMap;
  cellsPerInch: number;
  /** Where the page holds barcode ink. */
  codes: CodeSeeds;
  /** The work allowed; `searchBudget` unless given. */
  budget?: number;
}

/** One pass of the search: the smallest ink a label may have where nothing marks its edge. */
interface Pass extends BlockSearch {
  smallest: readonly [number, number];
}

export interface LabelBlocks {
  /** The labels in reading order; empty when the sheet prints whole. */
  labels: InkBounds[];
  /** Why the sheet prints whole, when it does. */
  whole?: WholeSheetReason;
  /** The labels that are boxes drawn in dashed cut lines, to the dashes' outer edge: their crops take the dashes in. */
  cutOuts?: InkBounds[];
}

type Direction = "rows" | "columns";

interface Gutter {
  direction: Direction;
  /** First and last blank line, in page coordinates. */
  from: number;
  to: number;
}

class OutOfWork extends Error {}

class Work {
  constructor(private left: number) {}
  spend(units: number) {
    this.left -= units;
    if (this.left < 0) throw new OutOfWork();
  }

  /** Runs `task` on `share` of the work left, or gives undefined when that runs out; what it leaves unspent comes back. */
  within<T>(share: number, task: (work: Work) => T): T | undefined {
    const part = new Work(Math.floor(share * this.left));
    this.left -= part.left;
    try {
      return task(part);
    } catch (error) {
      if (error instanceof OutOfWork) return undefined;
      throw error;
    } finally {
      this.left += Math.max(0, part.left);
    }
  }
}

/** The block's gutters along one direction, widest first: runs of blank lines, thin separators counted as blank. */
function gutters(search: BlockSearch, work: Work, block: InkBounds, direction: Direction): Gutter[] {
  const { map, cellsPerInch } = search;
  const [from, to] = direction === "rows" ? [block.top, block.bottom] : [block.left, block.right];
  work.spend(to - from + 1);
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

/** The widest gutter inside the block, of either direction, in cells; 0 when it has none. */
function widestGutter(search: BlockSearch, work: Work, block: InkBounds): number {
  return Math.max(0, ...(["rows", "columns"] as const).map((direction) => {
    const [widest] = gutters(search, work, block, direction);
    return widest ? widest.to - widest.from + 1 : 0;
  }));
}

const sameBlock = (a: InkBounds, b: InkBounds) => a.left === b.left && a.top === b.top && a.right === b.right && a.bottom === b.bottom;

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

/** A block's first and last edge across a cut along `direction`, and along it. */
const acrossCut = (direction: Direction) => (direction === "rows" ? (["left", "right"] as const) : (["top", "bottom"] as const));
const alongCut = (direction: Direction) => (direction === "rows" ? (["top", "bottom"] as const) : (["left", "right"] as const));

/** The block cut at its dominant gutters: the widest of either direction, and those of its direction nearly as wide. */
function cutDominant(search: BlockSearch, work: Work, block: InkBounds): { direction: Direction; pieces: InkBounds[] } | undefined {
  const lists = (["rows", "columns"] as const)
    .map((direction) => gutters(search, work, block, direction))
    .filter((list) => list.length > 0)
    .sort((a, b) => width(b[0]) - width(a[0]));
  if (!lists.length) return undefined;
  const [list] = lists;
  const pieces = cut(search.map, block, list[0].direction, list.filter((g) => width(g) >= dominantShare * width(list[0])));
  work.spend(pieces.length);
  return { direction: list[0].direction, pieces };
}

/**
 * The block cut along one direction at its dominant gutters of that direction and at those holding
 * a cut line, a piece whose own widest gutter runs the same way giving its pieces in its place (so
 * that runs of neighbours can be weighed across gutters of any width); and the ink (thin rules and
 * cut lines) in the gutter after each piece.
 */
interface Split {
  direction: Direction;
  pieces: InkBounds[];
  between: (InkBounds | undefined)[];
  /** The blank lines between piece i and the next, and whether a dashed cut line runs there. */
  gaps: number[];
  cutLines: boolean[];
}

/** Whether a dashed line left out of the ink runs down `band`, a gutter of `block`, along much of the block: a cut line. */
function isCutLine(search: BlockSearch, block: InkBounds, band: InkBounds, direction: Direction): boolean {
  const across = direction === "rows" ? block.right - block.left + 1 : block.bottom - block.top + 1;
  return search.map.dashesIn(band, direction === "rows" ? "level" : "upright") >= cutLineShare * across;
}

const bandOf = (block: InkBounds, { direction, from, to }: Gutter): InkBounds =>
  direction === "rows" ? { ...block, top: from, bottom: to } : { ...block, left: from, right: to };

function piecesAlong(search: Pass, work: Work, block: InkBounds, direction: Direction, everyGutter: boolean): InkBounds[] {
  const list = gutters(search, work, block, direction);
  if (!list.length) return [block];
  // A gutter holding a cut line parts the block however narrow: labels stand that close across one.
  const at = everyGutter ? list : list.filter((g) => width(g) >= dominantShare * width(list[0]) || isCutLine(search, block, bandOf(block, g), direction));
  const pieces = cut(search.map, block, direction, at);
  work.spend(pieces.length);
  return pieces.flatMap((piece) =>
    everyGutter || (!isSmallerThan(piece, search.smallest, search.cellsPerInch) && cutDominant(search, work, piece)?.direction === direction)
      ? piecesAlong(search, work, piece, direction, everyGutter)
      : [piece]);
}

/**
 * The block's splits along each direction: at its dominant gutters first, then at every gutter
 * (an unframed label's blank band may be wider than the gutter to its neighbour), the direction of
 * its widest gutter first; none for a block smaller than the smallest label, which holds no label.
 * The first split that scores best wins.
 */
function splitsOf(search: Pass, work: Work, block: InkBounds): Split[] {
  if (isSmallerThan(block, search.smallest, search.cellsPerInch)) return [];
  const first = cutDominant(search, work, block)?.direction;
  if (!first) return [];
  const second = first === "rows" ? "columns" : "rows";
  const seen = new Set<string>();
  return ([[first, false], [second, false], [first, true], [second, true]] as const).flatMap(([direction, everyGutter]) => {
    const pieces = piecesAlong(search, work, block, direction, everyGutter);
    const key = `${direction} ${pieces.map((p) => `${p.left},${p.top},${p.right},${p.bottom}`).join(" ")}`;
    if (pieces.length < 2 || seen.has(key)) return [];
    seen.add(key);
    // The gutter after each piece, across the block.
    const bands = pieces.slice(1).map((next, i) => (direction === "rows"
      ? { ...block, top: pieces[i].bottom + 1, bottom: next.top - 1 }
      : { ...block, left: pieces[i].right + 1, right: next.left - 1 }));
    const gaps = bands.map((band) => (direction === "rows" ? band.bottom - band.top : band.right - band.left) + 1);
    work.spend(gaps.reduce((sum, gap) => sum + gap + 1, 0));
    const between = bands.map((band) => search.map.tighten(band));
    const cutLines = bands.map((band) => isCutLine(search, block, band, direction));
    return [{ direction, pieces, between, gaps, cutLines }];
  });
}

/** Labels chosen inside a block, and what they score by `choiceTerms`. */
interface Choice {
  covered: number;
  stock: number;
  /** Neighbouring labels that together fit a label stock, parted with nothing to show they are two. */
  parted: number;
  /** Labels made of pieces set corner to corner, none of them across a gutter from another. */
  scattered: number;
  labels: InkBounds[];
  /** Whether a framed label lies inside the block weighed. */
  holdsFramed?: boolean;
}

const none: Choice = { covered: 0, stock: 0, parted: 0, scattered: 0, labels: [] };

/**
 * The one scoring of the choices a block offers: named terms, heaviest first, each deciding only
 * where all before it tie, so that no amount of a lighter term outweighs one unit of a heavier.
 * Which runs of pieces may be weighed as a label at all (gutters, frames, cut lines, codes a hair
 * apart) is `choose`'s to say; this says which of those it keeps.
 */
const choiceTerms: readonly { name: string; score: (choice: Choice) => number }[] = [
  // Barcode ink covered by the labels: a code left out prints the sheet whole.
  { name: "codes covered", score: (c) => c.covered },
  // Labels parted without evidence, counted against: a label's inner blank band may be wider than
  // the gutter to its neighbour, and half a label is of no use where a label with a little of its
  // neighbour still is. So is a label whose end part is plainly its neighbour's (coded, in line
  // with it, nearer it, out of line with the rest).
  { name: "parted labels", score: (c) => -c.parted },
  // Labels: two small labels side by side may together have a stock's size, and a sheet's
  // labels taken as one print too small to read.
  { name: "labels", score: (c) => c.labels.length },
  // Labels of a stock's size: a label and the instructions beside it, taken as one, are larger.
  { name: "stock-sized labels", score: (c) => c.stock },
  // Labels whose parts stand corner to corner rather than in line, counted against: a label's
  // text and codes stand in line, a code and an unrelated block set diagonally do not.
  { name: "scattered labels", score: (c) => -c.scattered },
];

/** Greater than 0 when choice `a` scores better than `b`, by the first term where they differ. */
function isBetter(a: Choice, b: Choice): number {
  for (const { score } of choiceTerms) {
    const difference = score(a) - score(b);
    if (difference) return difference;
  }
  return 0;
}
const joined = (a: Choice, b: Choice): Choice => ({
  covered: a.covered + b.covered,
  stock: a.stock + b.stock,
  parted: a.parted + b.parted,
  scattered: a.scattered + b.scattered,
  labels: [...a.labels, ...b.labels],
});

/**
 * The block as a label of its own, when it can be one: coded, at least the smallest label, at most
 * half the sheet. A dashed line inside it does not part it: real labels hold dashed rules of
 * their own, and a cut line between labels parts them as a gutter does.
 */
function asLabel(search: Pass, block: InkBounds, smallest = search.smallest): Choice | undefined {
  const covered = search.codes.inside(block);
  if (!covered || isSmallerThan(block, smallest, search.cellsPerInch) || !fitsHalfSheet(block, search.map)) return undefined;
  return { covered, stock: isLabelSized(block, search.cellsPerInch) ? 1 : 0, parted: 0, scattered: 0, labels: [block] };
}

/**
 * Whether a block tight to its ink is framed: a line of ink runs along nearly every cell of each of
 * its edges, and its middle row or column has blank inside (a solid dark block is no frame).
 */
function isFramed(search: BlockSearch, work: Work, { left, top, right, bottom }: InkBounds): boolean {
  const [w, h] = [right - left + 1, bottom - top + 1];
  if (w < 8 || h < 8) return false;
  work.spend(3 * (w + h));
  const inked = (cells: number, at: (k: number) => number) => {
    let n = 0;
    for (let k = 0; k < cells; k++) if (at(k) > 0) n++;
    return n;
  };
  const { map } = search;
  const inRow = (r: number) => inked(w, (k) => map.inkInCell(left + k, r));
  const inColumn = (c: number) => inked(h, (k) => map.inkInCell(c, top + k));
  return inRow(top) >= framedShare * w && inRow(bottom) >= framedShare * w && inColumn(left) >= framedShare * h && inColumn(right) >= framedShare * h &&
    (inRow((top + bottom) >> 1) < w || inColumn((left + right) >> 1) < h);
}

/**
 * Whether pieces cut along `direction`, in order, line up: each overlaps, across the cut, the
 * pieces before it. A label's parts stand one under another or side by side; a code and a logo
 * set corner to corner are two things.
 */
function linedUp(direction: Direction, pieces: InkBounds[]): boolean {
  const [from, to] = acrossCut(direction);
  let [low, high] = [pieces[0][from], pieces[0][to]];
  for (const piece of pieces.slice(1)) {
    if (piece[to] < low || piece[from] > high) return false;
    [low, high] = [Math.min(low, piece[from]), Math.max(high, piece[to])];
  }
  return true;
}

/**
 * Whether labels `a` and then `b`, cut apart along `direction` with `band` blank lines between them
 * at the narrowest, could be one label parted without evidence: one of them, with the part of the
 * other across from it spanning it the whole way (a label's parts share its margins), has a label
 * stock's size, and the band between them is not clearly wider than every gutter the same way
 * inside either. (Cut lines and frames are the caller's to weigh.)
 */
function partedWithoutEvidence(search: BlockSearch, work: Work, direction: Direction, a: InkBounds, b: InkBounds, band: number): boolean {
  const { map, cellsPerInch } = search;
  const [from, to] = acrossCut(direction);
  const close = closeCells(search);
  // `y` with the part of `x` across from it, when that part spans `y` the whole way across.
  const together = (x: InkBounds, y: InkBounds) => {
    const part = x[from] <= y[to] && y[from] <= x[to] ? map.tighten({ ...x, [from]: Math.max(x[from], y[from]), [to]: Math.min(x[to], y[to]) }) : undefined;
    return part && part[from] <= y[from] + close && part[to] >= y[to] - close ? union(part, y) : undefined;
  };
  if (![together(a, b), together(b, a)].some((block) => block && isLabelSized(block, cellsPerInch))) return false;
  const inner = Math.max(...[a, b].map((x) => gutters(search, work, x, direction)[0]).map((g) => (g ? width(g) : 0)));
  return band < partingGapShare * inner;
}

/**
 * The end part of `label` among the pieces of a split along `direction`, read from piece `from`
 * away from the label's other end (`leading`: forwards) until they pass the label: the pieces it
 * holds before its widest gap between them, or past it; none when it holds fewer than two.
 */
function endPart(direction: Direction, pieces: InkBounds[], gaps: number[], label: InkBounds, from: number, leading: boolean): InkBounds | undefined {
  const [start, end] = alongCut(direction);
  const held: number[] = [];
  for (let k = from; k >= 0 && k < pieces.length && (leading ? pieces[k][start] <= label[end] : pieces[k][end] >= label[start]); k += leading ? 1 : -1) {
    if (contains(label, pieces[k])) held.push(k);
  }
  if (held.length < 2) return undefined;
  if (!leading) held.reverse();
  let widest = 0;
  for (let n = 1; n < held.length - 1; n++) if (gaps[held[n]] > gaps[held[widest]]) widest = n;
  const part = leading ? held.slice(0, widest + 1) : held.slice(widest + 1);
  return part.map((k) => pieces[k]).reduce(union);
}

/**
 * Whether `piece`, the end part of label `label` nearest label `other` along `direction`, is `other`'s:
 * it is coded, lines up with `facing` (`other`'s end part across from it, when it has one: a logo
 * beside `other`'s far end widens `other`, not what the part faces) across the cut, and stands
 * nearer it than the rest of `label`, the rest out of line with it (a label's last code column
 * beside it, the instructions past that column), or much nearer (`clingShare` of the way) however
 * the rest lines up. An uncoded part may be a label's address in line with the label above.
 */
function heldAcross(search: BlockSearch, direction: Direction, label: InkBounds, piece: InkBounds, other: InkBounds, facing = other): boolean {
  const [from, to] = acrossCut(direction);
  const [start, end] = alongCut(direction);
  const close = closeCells(search);
  // `x` lies within `y`'s span across the cut and covers most of it.
  const inLine = (x: InkBounds, y: InkBounds) => x[from] >= y[from] - close && x[to] <= y[to] + close && x[to] - x[from] >= wholeLabelOptions.spanShare * (y[to] - y[from]);
  if (!search.codes.inside(piece) || !inLine(piece, facing)) return false;
  const after = other[start] > piece[end];
  const rest = search.map.tighten(after ? { ...label, [end]: piece[start] - 1 } : { ...label, [start]: piece[end] + 1 });
  if (!rest) return false;
  // Ink left out between the part and `other`, across the part's span, counts as the ink it is:
  // leaving out what lies between moves no part further from its neighbour.
  const between = search.map.tighten(after ? { ...piece, [start]: piece[end] + 1, [end]: other[start] - 1 } : { ...piece, [start]: other[end] + 1, [end]: piece[start] - 1 });
  const reach = between ?? other;
  const [toOther, toRest] = after ? [reach[start] - piece[end], piece[start] - rest[end]] : [piece[start] - reach[end], rest[start] - piece[end]];
  return toOther < clingShare * toRest || (toOther < toRest && !inLine(rest, piece));
}

/**
 * The block as a label of its own, as `asLabel` says, counted as scattered when the pieces of its
 * dominant cut do not line up.
 */
function weighedAsLabel(search: Pass, work: Work, block: InkBounds, smallest = search.smallest): Choice | undefined {
  const label = asLabel(search, block, smallest);
  if (!label) return undefined;
  const split = cutDominant(search, work, block);
  return split && !linedUp(split.direction, split.pieces) ? { ...label, scattered: 1 } : label;
}

/**
 * The best labels in a block: the block as one label, or, along either direction, its pieces in
 * order, each run of them taken either as one label or, for a single piece, as that piece's own
 * best labels. Each block is weighed once.
 */
function choose(search: Pass, work: Work, block: InkBounds, weighed: Map<string, Choice>): Choice {
  const key = `${block.left},${block.top},${block.right},${block.bottom}`;
  const known = weighed.get(key);
  if (known) return known;
  work.spend(1);
  const pageShort = Math.min(search.map.columns, search.map.rows);
  const close = closeCells(search);
  const longestLabel = longestLabelIn * search.cellsPerInch;
  const smallGap = smallLabelGapIn * search.cellsPerInch;
  const splits = splitsOf(search, work, block);
  // A framed piece that is a label is one of its own, and so is what holds one: no label reaches
  // past its frame.
  const framedLabel = (piece: InkBounds) => asLabel(search, piece, cutLabelIn) !== undefined && isFramed(search, work, piece);
  const framedLabels = splits.map(({ pieces }) => pieces.map(framedLabel));
  // A framed box without a code (a receipt, a packing slip's list) is a thing of its own too.
  const framedBox = (piece: InkBounds) => !search.codes.inside(piece) && isFramed(search, work, piece);
  const framedBySplit = framedLabels.map((labels, s) => labels.map((isLabel, k) =>
    isLabel || framedBox(splits[s].pieces[k]) || choose(search, work, splits[s].pieces[k], weighed).holdsFramed === true));
  const holdsFramedLabel = framedBySplit.some((framed) => framed.includes(true));
  // A framed block may be a label down to the size of a cut-out one.
  let framedHere: boolean | undefined;
  const framedBlock = () => (framedHere ??= isFramed(search, work, block));
  const smallest = isSmallerThan(block, search.smallest, search.cellsPerInch) && framedBlock() ? cutLabelIn : search.smallest;
  // Labels parted by a cut line are never one.
  let top = (!splits.some(({ cutLines }) => cutLines.includes(true)) && (!holdsFramedLabel || framedBlock()) && weighedAsLabel(search, work, block, smallest)) || none;
  for (const [s, { direction, pieces, between, gaps, cutLines }] of splits.entries()) {
    const framed = framedBySplit[s];
    // Whether the gap after piece `end` is the block's edge or a dashed cut line.
    const bounded = (end: number) => end < 0 || end >= gaps.length || cutLines[end];
    // A run of three or more pieces stands apart when each of its ends is the block's edge, a
    // dashed cut line, a framed label, or a gutter clearly wider than the narrowest inside it and
    // wider than `closeInkIn`: a stretch of a table's rows, alike or alternating in their gutters,
    // is no label.
    const endsApart = (end: number, across: number, narrowest: number) =>
      bounded(end) || framedLabels[s][across] || gaps[end] > Math.max(close, narrowest + Math.max(1, narrowest / 4));
    // A run of two pieces ends past a gutter wider than `closeInkIn`, at the block's edge, a cut
    // line or a framed label: ink nearer than that is its own (a turned address's next line).
    const edgeOf = (end: number, across: number) => bounded(end) || framedLabels[s][across] || gaps[end] > close;
    // A run's coded end piece that stands much nearer a coded piece outside the run than the rest
    // of the run belongs with that piece: two codes a hair apart are one label's. That is, nearer
    // than its own neighbour in the run, when the piece outside is too small to be a label, or
    // when it is closer than `smallLabelGapIn` (codes stacked with their quiet zones between them;
    // two labels' codes stand their margins apart); nearer than the widest gap inside the run,
    // when it is closer than `closeInkIn`. Never to a framed label: its frame is its edge.
    const clings = (end: number, outer: number, inner: number, widest: number) => {
      if (bounded(outer)) return false;
      const k = outer === end ? end + 1 : end - 1;
      const across = pieces[k];
      if (!search.codes.inside(pieces[end]) || !search.codes.inside(across) || framedLabels[s][k]) return false;
      return (gaps[outer] <= close && gaps[outer] < clingShare * widest) ||
        (gaps[outer] < clingShare * gaps[inner] && isSmallerThan(across, search.smallest, search.cellsPerInch)) ||
        (gaps[outer] < smallGap && gaps[outer] < gaps[inner]);
    };
    // A run smaller than a label proper (a small label's, found on the second pass) stands apart
    // only past a cut line, a piece holding a frame (a framed label or box), or a gap of
    // `smallLabelGapIn` or at least half its own widest: codes just under a label's foot, a logo
    // further below, are no label.
    const clearOf = (end: number, across: number, widest: number) =>
      bounded(end) || framed[across] || gaps[end] >= Math.min(widest / 2, smallGap);
    const standsClear = (first: number, last: number, widest: number) => clearOf(first - 1, first - 1, widest) && clearOf(last, last + 1, widest);
    const along = (b: InkBounds) => (direction === "rows" ? b.bottom - b.top + 1 : b.right - b.left + 1);
    // best[i]: the best labels among the first i pieces.
    const best: Choice[] = [none];
    // Labels from piece `j` on joined to the best before it, counted as parted when no cut line or
    // frame parts the last label before and the first after, and they may be one label or one's
    // end part is the other's.
    // Pieces left out between them count as the ink they are: the band is the narrowest gap.
    const joinedAt = (j: number, next: Choice): Choice => {
      const sum = joined(best[j], next);
      const [a, b] = [best[j].labels[best[j].labels.length - 1], next.labels[0]];
      // A frame parts them only when it is either label's own: the piece before may hold a framed
      // label beside the one that ends there.
      if (!a || !b || cutLines[j - 1] || (framed[j - 1] && isFramed(search, work, a)) || (framed[j] && isFramed(search, work, b))) return sum;
      let last = j - 1;
      while (last > 0 && (direction === "rows" ? pieces[last].top > a.bottom : pieces[last].left > a.right)) last--;
      let band = gaps[last];
      for (let k = last + 1; k < j; k++) band = Math.min(band, gaps[k]);
      // The end parts facing each other across the band, `a`'s pieces past its widest gap and
      // `b`'s before it: either may be the other label's.
      const ends = [endPart(direction, pieces, gaps, a, last, false), endPart(direction, pieces, gaps, b, j, true)];
      const held = ends.some((part, k) => part !== undefined && heldAcross(search, direction, k ? b : a, part, k ? a : b, ends[1 - k]));
      return held || partedWithoutEvidence(search, work, direction, a, b, band) ? { ...sum, parted: sum.parted + 1 } : sum;
    };
    for (let i = 1; i <= pieces.length; i++) {
      // A piece that is a small label of its own needs the same room round it as a run that is one.
      const piece = pieces[i - 1];
      const own = choose(search, work, piece, weighed);
      const smallAlone = own.labels.length === 1 && sameBlock(own.labels[0], piece) && !framedLabels[s][i - 1] &&
        isSmallerThan(piece, smallestLabelIn, search.cellsPerInch);
      let bestHere = joinedAt(i - 1, smallAlone && !standsClear(i - 1, i - 1, widestGutter(search, work, piece)) ? none : own);
      // A piece beside a cut line is a label when its ink falls a little short of the smallest,
      // unless it holds a framed label and more.
      const byCutLine = cutLines[i - 2] || cutLines[i - 1];
      const cutOut = byCutLine && (!framed[i - 1] || framedLabels[s][i - 1]) ? weighedAsLabel(search, work, pieces[i - 1], cutLabelIn) : undefined;
      if (cutOut && isBetter(joinedAt(i - 1, cutOut), bestHere) > 0) bestHere = joinedAt(i - 1, cutOut);
      // Runs of two or more pieces ending at piece i − 1, while they could still be a label.
      let run = pieces[i - 1];
      let narrowest = Infinity;
      let widest = 0;
      let framedIn = framed[i - 1];
      for (let j = i - 2; j >= 0; j--) {
        const rule = between[j];
        run = union(pieces[j], rule ? union(rule, run) : run);
        narrowest = Math.min(narrowest, gaps[j]);
        widest = Math.max(widest, gaps[j]);
        if (cutLines[j]) break;
        // No label reaches past a framed label's frame; a run holding a piece that holds one is
        // still weighed for the labels side by side across it, as long as a label could span it.
        framedIn ||= framed[j];
        work.spend(1);
        if (along(run) > pageShort || (framedIn && along(run) > longestLabel)) break;
        if (j === 0 && i === pieces.length) break; // the block itself, weighed apart
        const small = isSmallerThan(run, smallestLabelIn, search.cellsPerInch);
        const apart = (i - j < 3 ? edgeOf(j - 1, j - 1) && edgeOf(i - 1, i) : endsApart(j - 1, j - 1, narrowest) && endsApart(i - 1, i, narrowest)) &&
          !clings(j, j - 1, j, widest) && !clings(i - 1, i - 1, i - 2, widest) && (!small || standsClear(j, i - 1, widest));
        const label = !apart || framedIn ? undefined : weighedAsLabel(search, work, run, cutLines[j - 1] || cutLines[i - 1] ? cutLabelIn : search.smallest);
        // Labels side by side across the run (their addresses in one piece, their codes in the
        // next) are weighed as the run's own best labels: where the run is a label, where it holds
        // a framed label, and where two pieces cannot be one together. Where the run cannot be a
        // label, one label inside it stands too: a label holding a boxed line, the instructions
        // beside it in the same pieces.
        const inside = apart && (label || (search.codes.inside(run) > 0 && (framedIn || (i - j === 2 && !fitsHalfSheet(run, search.map)))))
          ? choose(search, work, run, weighed) : undefined;
        const taken = inside && (inside.labels.length > 1 || !label) && (!label || isBetter(inside, label) > 0) ? inside : label;
        if (taken) {
          const candidate = joinedAt(j, taken);
          if (isBetter(candidate, bestHere) > 0) bestHere = candidate;
        }
      }
      best.push(bestHere);
    }
    if (isBetter(best[pieces.length], top) > 0) top = best[pieces.length];
  }
  const weighedHere = { ...top, holdsFramed: holdsFramedLabel };
  weighed.set(key, weighedHere);
  return weighedHere;
}

function areAlike(blocks: InkBounds[]): boolean {
  const all = blocks.map(sides);
  const [maxShort, maxLong] = [Math.max(...all.map(([s]) => s)), Math.max(...all.map(([, l]) => l))];
  return all.every(([s, l]) => s >= likeShare * maxShort && l >= likeShare * maxLong);
}

/**
 * Whether the block, cut into rows and each row into columns, at their dominant gutters or at all
 * of them (stamps set out in groups), is a grid of many items alike in size and layout, each
 * smaller than a label: stamps or small labels from one template. (Their codes are too small to be
 * seen in every one of them.)
 */
function holdsManyItems(search: BlockSearch, work: Work, block: InkBounds): boolean {
  return [dominantShare, 0].some((share) => {
    const split = (b: InkBounds, direction: Direction) => {
      const list = gutters(search, work, b, direction);
      return list.length ? cut(search.map, b, direction, list.filter((g) => width(g) >= share * width(list[0]))) : [b];
    };
    const items = split(block, "rows").flatMap((row) => split(row, "columns"));
    return items.length >= manyItems && items.every((item) => isSmallerThan(item, smallestLabelIn, search.cellsPerInch)) &&
      areAlike(items) && lookAlike(search.map, items);
  });
}

/**
 * Labels printed smaller, side by side, inside what has a label's size: the pieces of a cut that
 * are all coded, alike in size and layout and no smaller than the smallest label, each split
 * further the same way. Nothing when the block is one label.
 */
function copiesIn(search: BlockSearch, work: Work, block: InkBounds): InkBounds[] | undefined {
  const split = cutDominant(search, work, block);
  if (!split || split.pieces.length < 2) return undefined;
  const { pieces } = split;
  if (pieces.some((piece) => isSmallerThan(piece, smallestLabelIn, search.cellsPerInch))) return undefined;
  if (!areAlike(pieces) || !pieces.every((piece) => search.codes.inside(piece) > 0) || !lookAlike(search.map, pieces)) return undefined;
  return pieces.flatMap((piece) => copiesIn(search, work, piece) ?? [piece]);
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
 * The labels of the sheet whose ink lies in `whole`, in reading order; or none, and why the sheet
 * prints whole. Every barcode of the page is in a label, or the sheet prints whole.
 */
export function findLabelBlocks(search: BlockSearch, whole: InkBounds): LabelBlocks {
  const { codes } = search;
  if (!codes.total) return { labels: [], whole: "no codes" };
  const work = new Work(search.budget ?? searchBudget);
  try {
    if (holdsManyItems(search, work, whole)) return { labels: [], whole: "many items" };
    let choice = choose({ ...search, smallest: smallestLabelIn }, work, whole, new Map());
    // An unframed small label's ink falls short of 2 × 3 inches: labels are sought again down to a
    // cut-out label's size, and taken when they leave no code out and find more labels or cover
    // more codes (two such labels side by side may have passed for one of a stock's size). With as
    // many labels as the first, the first's stand: each is a label proper, while the second's
    // small one may be a label's part, its neighbour given the rest. A sheet busy enough to use
    // up half the work left keeps the first search's labels, when they hold every code.
    const again = work.within(0.5, (part) => choose({ ...search, smallest: cutLabelIn }, part, whole, new Map()));
    if (!again && choice.covered < codes.total) throw new OutOfWork();
    if (again && again.covered === codes.total && isBetter(again, choice) > 0 && (again.covered > choice.covered || again.labels.length > choice.labels.length)) choice = again;
    // A box drawn in dashed cut lines is a label of its own when it holds a code, and no label
    // reaches into it; when the choice leaves codes out, the boxes may still hold them all.
    const { map, cellsPerInch } = search;
    // A half-sheet label's box may stand a little past half the sheet: it is held there inside its dashes.
    const margin = Math.ceil(cutOutOptions.pastHalfSheetIn * cellsPerInch);
    const boxes = cutOutFrames(map, cellsPerInch).filter((box) =>
      fitsHalfSheet({ left: box.left + margin, top: box.top + margin, right: box.right - margin, bottom: box.bottom - margin }, map));
    const isCutOutLabel = (ink: InkBounds) => !isSmallerThan(ink, cutLabelIn, cellsPerInch);
    const around = aroundCutOuts(map, cellsPerInch, codes, choice.covered === codes.total ? choice.labels : [], boxes, isCutOutLabel, (label) => isFramed(search, work, label));
    const coversAll = around.labels.length > 0 && around.labels.reduce((n, label) => n + codes.inside(label), 0) === codes.total;
    if (!coversAll) {
      if (!choice.labels.length) return { labels: [], whole: "no label" };
      if (choice.covered < codes.total) return { labels: [], whole: "codes outside labels" };
    }
    const chosen = coversAll ? around.labels : choice.labels;
    const boxLabels = coversAll ? around.boxLabels : [];
    const isBoxLabel = (block: InkBounds) => boxLabels.some((box) => sameBlock(box, block));
    if (chosen.some((label) => holdsManyItems(search, work, label))) return { labels: [], whole: "many items" };
    const labels = chosen.flatMap((label) => (!isBoxLabel(label) && isLabelSized(label, cellsPerInch) && copiesIn(search, work, label)) || [label]);
    const spend = (units: number) => work.spend(units);
    const framed = (block: InkBounds) => isBoxLabel(block) || isFramed(search, work, block);
    const found = readingOrder(wholeLabels({ ...search, framed, spend, apart: boxes }, labels));
    return { labels: found, ...(boxLabels.length && { cutOuts: found.filter(isBoxLabel) }) };
  } catch (error) {
    if (error instanceof OutOfWork) return { labels: [], whole: "too busy" };
    throw error;
  }
}

