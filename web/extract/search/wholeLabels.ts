// Labels made whole after the block search has chosen them. A real label is often two or three
// parts with blank bands between them wider than the gutter to its neighbour (an address above, a
// band, the tracking code below), and the search may take one part as the label or each part as a
// label. A printed half label cannot be used, while a label printed with a little of what stood
// beside it can: so parts of one label are joined, and the ink a label left out is taken back,
// wherever nothing parts them. What parts them: a frame round either, a dashed cut line between,
// another label or a code coming in, the two being copies of one layout or cut through by one blank
// band, or the whole growing past what one label can be, in size or in proportions.
import { contains, fitsHalfSheet, isLabelSized, isSmallerThan, labelStocks, overlap, sides, smallestLabelIn, union } from "./blockGeometry";
import { lookAlike } from "./blockLayout";
import type { CodeSeeds } from "./barcodeInk";
import type { InkBounds } from "./inkBounds";
import type { InkMap } from "./inkMap";

/** What the joining is allowed, every term in one place. */
export const wholeLabelOptions = {
  /** Ink within this many inches joins into one blob: a text block's lines, a code and its digits. */
  blobJoinIn: 1 / 6,
  /**
   * The widest blank band inside one label, in inches: the band between a label's address part and
   * its code part measured 0.3–0.6 in on real labels; two labels on a sheet stand at least about
   * 0.65 in apart unless a cut line or their frames part them.
   */
  innerBandIn: 0.6,
  /** Two edges line up when they lie this close, in inches (parts of scanned labels stand 0.15 in out of line). */
  alignIn: 0.2,
  /** A part lying within a label's span and covering this share of it lines up with the label. */
  spanShare: 0.75,
  /** Dash cells, in inches of a line's length, that make a cut line between two parts. */
  cutLineIn: 0.25,
  /**
   * The share by which a label with its parts may overshoot a label stock's sides: express labels of
   * 3.6 × 7.1 in, a 4.7 × 6 in label with a blank band of 1.7 in across it.
   */
  overshoot: 1.2,
  /** Dashes of one cut line stand at most this far apart, in inches. */
  dashGapIn: 1 / 8,
  /**
   * Two coded labels stacked closer than this, in inches, one across most of the other's span, are
   * one label's parts though their edges differ: a QR code 0.22 in above the PDF417 under it,
   * address and codes parted there. Labels stacked on a sheet stand 0.4 in apart and more.
   */
  codeStackIn: 0.3,
  /**
   * Two labels joined keep a label's proportions, their long side at most this many times their
   * short side: express labels of 3.6 × 7.1 in are 2; two small labels stacked in a column, 1.8 in
   * wide and 6.2 in long together, are 3.4.
   */
  longestAspect: 2.5,
} as const;

export interface WholeLabelSearch {
  map: InkMap;
  cellsPerInch: number;
  codes: CodeSeeds;
  /** Whether a block tight to its ink is framed. */
  framed(block: InkBounds): boolean;
  /** Counts work done, in blobs looked at: the search's own budget, which throws once spent. */
  spend(units: number): void;
  /** Boxes drawn in dashed cut lines: no label reaches into one from outside it. */
  apart?: InkBounds[];
}

/** The blank between two blocks, in cells: along the direction they stand apart in; 0 when they overlap. */
function gapBetween(a: InkBounds, b: InkBounds): { gap: number; across: "columns" | "rows" | undefined } {
  const dx = Math.max(0, b.left - a.right - 1, a.left - b.right - 1);
  const dy = Math.max(0, b.top - a.bottom - 1, a.top - b.bottom - 1);
  if (dx && dy) return { gap: Math.max(dx, dy), across: undefined };
  return { gap: dx || dy, across: dx ? "rows" : dy ? "columns" : undefined };
}

/**
 * The cells of the page's dashed cut lines that hold no ink, level and upright, the gaps between a
 * line's dashes filled: walls no blob reaches across. None when the page has no dashed line, as
 * most have not.
 */
function cutLineWalls(map: InkMap, cellsPerInch: number, reach: number): Record<"level" | "upright", Uint8Array> | undefined {
  const { columns, rows } = map;
  if (map.dashesIn({ left: 0, top: 0, right: columns - 1, bottom: rows - 1 }) === 0) return undefined;
  const gapCells = Math.max(1, Math.round(wholeLabelOptions.dashGapIn * cellsPerInch));
  const walls = { level: new Uint8Array(columns * rows), upright: new Uint8Array(columns * rows) };
  const dashAt = (c: number, r: number, lines: "level" | "upright") => map.dashesIn({ left: c, top: r, right: c, bottom: r }, lines) > 0;
  // Along each line of cells, dashes standing within `gapCells` of each other are one wall.
  // A wall runs on past each end of its line by the blobs' reach both ways, so that ink on either
  // side does not join round the end of a line that stops short of the labels' corners.
  const past = 2 * reach;
  const wall = (along: number, across: number, at: (k: number, j: number) => boolean, mark: (k: number, j: number) => void) => {
    for (let j = 0; j < across; j++) {
      let last = -Infinity;
      const endRun = () => {
        for (let g = last + 1; g <= Math.min(along - 1, last + past); g++) mark(g, j);
      };
      for (let k = 0; k < along; k++) {
        if (!at(k, j)) continue;
        if (k - last <= gapCells + 1) for (let g = last; g <= k; g++) mark(g, j);
        else {
          if (last >= 0) endRun();
          for (let g = Math.max(0, k - past); g <= k; g++) mark(g, j);
        }
        last = k;
      }
      if (last >= 0) endRun();
    }
  };
  // Ink lying on a line's cells is no wall: it joins as it stands.
  const mark = (cells: Uint8Array, c: number, r: number) => {
    if (map.inkInCell(c, r) === 0) cells[r * columns + c] = 1;
  };
  wall(columns, rows, (c, r) => dashAt(c, r, "level"), (c, r) => mark(walls.level, c, r));
  wall(rows, columns, (r, c) => dashAt(c, r, "upright"), (r, c) => mark(walls.upright, c, r));
  return walls;
}

/**
 * The page's ink as blobs: ink cells within `blobJoinIn` of each other join, and blobs whose boxes
 * overlap are one, so that a box never cuts through another blob.
 */
export function inkBlobs(map: InkMap, cellsPerInch: number): InkBounds[] {
  const { columns, rows } = map;
  const reach = Math.max(1, Math.round((wholeLabelOptions.blobJoinIn * cellsPerInch) / 2));
  const walls = cutLineWalls(map, cellsPerInch, reach);
  // Most sheets have no cut line, and then no wall to look at.
  const [level, upright] = [walls?.level, walls?.upright];
  // Ink cells grown by `reach` each way: cells then join when their ink lies within twice that. No
  // growth runs into or across a cut line: along a row it stops at an upright line, along a column at a level one.
  const grownRows = new Uint8Array(columns * rows);
  const left = new Uint8Array(columns);
  for (let r = 0; r < rows; r++) {
    // Two sweeps: the nearest ink to the left and to the right within reach.
    let next = Infinity;
    let last = -Infinity;
    for (let c = 0; c < columns; c++) {
      if (upright !== undefined && upright[r * columns + c] === 1) last = -Infinity;
      else if (map.inkInCell(c, r) > 0) last = c;
      left[c] = c - last <= reach ? 1 : 0;
    }
    for (let c = columns - 1; c >= 0; c--) {
      if (upright !== undefined && upright[r * columns + c] === 1) next = Infinity;
      else if (map.inkInCell(c, r) > 0) next = c;
      if (left[c] || next - c <= reach) grownRows[r * columns + c] = 1;
    }
  }
  const grown = new Uint8Array(columns * rows);
  const above = new Uint8Array(rows);
  for (let c = 0; c < columns; c++) {
    let last = -Infinity;
    for (let r = 0; r < rows; r++) {
      if (level !== undefined && level[r * columns + c] === 1) last = -Infinity;
      else if (grownRows[r * columns + c]) last = r;
      above[r] = r - last <= reach ? 1 : 0;
    }
    let next = Infinity;
    for (let r = rows - 1; r >= 0; r--) {
      if (level !== undefined && level[r * columns + c] === 1) next = Infinity;
      else if (grownRows[r * columns + c]) next = r;
      if (above[r] || next - r <= reach) grown[r * columns + c] = 1;
    }
  }
  // A cut line's own cells are no blob's but for ink lying on them.
  if (level && upright) for (let i = 0; i < grown.length; i++) if (level[i] === 1 || upright[i] === 1) grown[i] = 0;
  // Components of the grown cells, each boxed by its own ink.
  const seen = new Uint8Array(columns * rows);
  const stack: number[] = [];
  let blobs: InkBounds[] = [];
  for (let start = 0; start < grown.length; start++) {
    if (!grown[start] || seen[start]) continue;
    seen[start] = 1;
    stack.push(start);
    const box = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity };
    while (stack.length) {
      const i = stack.pop()!;
      const [c, r] = [i % columns, Math.floor(i / columns)];
      if (map.inkInCell(c, r) > 0) [box.left, box.top, box.right, box.bottom] = [Math.min(box.left, c), Math.min(box.top, r), Math.max(box.right, c), Math.max(box.bottom, r)];
      for (const j of [c > 0 ? i - 1 : -1, c < columns - 1 ? i + 1 : -1, r > 0 ? i - columns : -1, r < rows - 1 ? i + columns : -1]) {
        if (j >= 0 && grown[j] && !seen[j]) {
          seen[j] = 1;
          stack.push(j);
        }
      }
    }
    if (box.right >= box.left) blobs.push(box);
  }
  // Blobs whose boxes overlap are one.
  for (let merged = true; merged; ) {
    merged = false;
    const out: InkBounds[] = [];
    for (const blob of blobs) {
      const k = out.findIndex((other) => overlap(other, blob));
      if (k < 0) out.push(blob);
      else {
        out[k] = union(out[k], blob);
        merged = true;
      }
    }
    blobs = out;
  }
  return blobs;
}

/** The joining's work on one sheet: its blobs, and the tests every join must pass. */
class Joiner {
  private readonly cells = (inches: number) => inches * this.search.cellsPerInch;
  /** Whether each block looked at is framed, asked once a block. */
  private readonly framedBlocks = new Map<InkBounds, boolean>();
  private readonly framed = (block: InkBounds) => {
    let framed = this.framedBlocks.get(block);
    if (framed === undefined) this.framedBlocks.set(block, (framed = this.search.framed(block)));
    return framed;
  };

  constructor(private readonly search: WholeLabelSearch, private blobs: InkBounds[]) {}

  /** Within a label stock's sides, give or take its overshoot. */
  private withinStock(block: InkBounds): boolean {
    const [short, long] = sides(block);
    const { overshoot } = wholeLabelOptions;
    return labelStocks.some(([s, l]) => short <= overshoot * this.cells(s) && long <= overshoot * this.cells(l));
  }

  /**
   * Whether a dashed cut line runs in the blank between `a` and `b`: a quarter inch of dashes of
   * lines running along the gap, over the stretch where the two face each other.
   */
  private cutLineBetween(a: InkBounds, b: InkBounds): boolean {
    const { map } = this.search;
    const [first, second] = a.left <= b.left ? [a, b] : [b, a];
    const [upper, lower] = a.top <= b.top ? [a, b] : [b, a];
    const between: InkBounds = {
      left: first.right < second.left ? first.right + 1 : Math.max(a.left, b.left),
      right: first.right < second.left ? second.left - 1 : Math.min(a.right, b.right),
      top: upper.bottom < lower.top ? upper.bottom + 1 : Math.max(a.top, b.top),
      bottom: upper.bottom < lower.top ? lower.top - 1 : Math.min(a.bottom, b.bottom),
    };
    if (between.left > between.right || between.top > between.bottom) return false;
    const { across } = gapBetween(a, b);
    const lines = across === "rows" ? "upright" : across === "columns" ? "level" : undefined;
    return map.dashesIn(between, lines) >= this.cells(wholeLabelOptions.cutLineIn);
  }

  /**
   * How block `b` lines up with block `a` across the gap between them (`across`: the direction
   * the gap runs in): "aligned" when they share both edges, "spans" when `b` lies within `a`'s
   * span and covers most of it (an address band across the label), "within" when it lies within
   * it, else undefined.
   */
  private lineUp(a: InkBounds, b: InkBounds, across: "columns" | "rows" | undefined): "aligned" | "spans" | "within" | undefined {
    const tolerance = this.cells(wholeLabelOptions.alignIn);
    const [from, to] = across === "rows" ? (["top", "bottom"] as const) : (["left", "right"] as const);
    if (Math.abs(a[from] - b[from]) <= tolerance && Math.abs(a[to] - b[to]) <= tolerance) return "aligned";
    if (b[from] < a[from] - tolerance || b[to] > a[to] + tolerance) return undefined;
    return b[to] - b[from] >= wholeLabelOptions.spanShare * (a[to] - a[from]) ? "spans" : "within";
  }

  /** Whether `grown`, grown from `from`, reaches into a cut-out box that `from` is outside of. */
  private reachesIntoCutOut(from: InkBounds, grown: InkBounds): boolean {
    return (this.search.apart ?? []).some((box) => overlap(box, grown) && !contains(box, from));
  }

  /**
   * `block` grown over every blob its box reaches into, and what those reach into, or undefined
   * when that meets another label or leaves half the sheet: a box never cuts through ink. A blob
   * that reaches into another label is passed over: it is ink of two things standing within the
   * blobs' reach, and the other label holds its part.
   */
  private closed(block: InkBounds, others: InkBounds[]): InkBounds | undefined {
    let box = block;
    for (let grew = true; grew; ) {
      grew = false;
      this.search.spend(this.blobs.length);
      for (const blob of this.blobs) {
        if (overlap(blob, box) && !contains(box, blob) && !others.some((other) => overlap(other, blob))) {
          box = union(box, blob);
          grew = true;
        }
      }
      if (others.some((other) => overlap(other, box)) || this.reachesIntoCutOut(block, box) || !fitsHalfSheet(box, this.search.map)) return undefined;
    }
    return box;
  }

  /**
   * The widest blank band running through both labels at once, crosswise to the gap between them
   * (`across` as `gapBetween` gives it), within the stretch both of them span; 0 when none.
   */
  private bandAcross(a: InkBounds, b: InkBounds, across: "columns" | "rows"): number {
    const { map } = this.search;
    const whole = union(a, b);
    // Side by side (the gap a run of blank columns): blank rows through both; stacked: blank columns.
    const [from, to] = across === "rows" ? [Math.max(a.top, b.top), Math.min(a.bottom, b.bottom)] : [Math.max(a.left, b.left), Math.min(a.right, b.right)];
    const blank = (k: number) => (across === "rows" ? map.rowInk(k, whole.left, whole.right) : map.columnInk(k, whole.top, whole.bottom)) === 0;
    let [widest, run] = [0, 0];
    for (let k = from; k <= to; k++) {
      run = blank(k) ? run + 1 : 0;
      widest = Math.max(widest, run);
    }
    return widest;
  }

  /** Whether one of two labels has a stock's size and the other is smaller than the smallest label. */
  private smallBesideStock(a: InkBounds, b: InkBounds): boolean {
    const { cellsPerInch } = this.search;
    const small = (block: InkBounds) => isSmallerThan(block, smallestLabelIn, cellsPerInch);
    return (isLabelSized(a, cellsPerInch) && small(b)) || (isLabelSized(b, cellsPerInch) && small(a));
  }

  /**
   * `a` and `b` as one label, when nothing parts them: no frame, no cut line, no new code, no
   * other label coming in, and no wider apart than a label's inner band, or, for a blob nearer
   * this label than any other, in its column or row with the whole within a stock. Two labels
   * must line up edge to edge, together keep a label's proportions, and not be cut through by one
   * blank band wider than the gap between them, to be one label's parts. A blob is taken in when
   * the whole stays within a stock, or, past that (labels of half the sheet), when it lines up with the label edge
   * to edge or across most of it, or lies within the span of a label already past a stock's size:
   * a paragraph of instructions under a stock-sized label does none of these.
   */
  join(a: InkBounds, b: InkBounds, others: InkBounds[], bothLabels: boolean): InkBounds | undefined {
    const { codes } = this.search;
    const { gap, across } = gapBetween(a, b);
    // Past a label's inner band, only a blob nearer this label than any other may be its own; a
    // framed label takes nothing outside its frame, nor a label anything past a cut line, however near.
    const far = gap > this.cells(wholeLabelOptions.innerBandIn);
    const nearer = (other: InkBounds) => gapBetween(other, b).gap <= gap && !this.framed(other) && !this.cutLineBetween(other, b);
    if (far && (bothLabels || others.some(nearer))) return undefined;
    const joined = this.closed(union(a, b), others);
    if (!joined) return undefined;
    // No code comes in: none but the labels' own, or none but the label's when a blob is taken in.
    if (codes.inside(joined) !== codes.inside(a) + (bothLabels ? codes.inside(b) : 0)) return undefined;
    if (this.cutLineBetween(a, b)) return undefined;
    // A blob the label's box cuts through is partly the label's already.
    const line = gap === 0 ? "aligned" : this.lineUp(a, b, across);
    // A label of a stock's size is whole already: a coded neighbour smaller than a label that
    // would take it past a stock is a small label of its own, stacked close to it.
    if (bothLabels) {
      // Small labels side by side have their addresses in line and their codes in line: a blank
      // band through both, wider than the gap between them, cuts each of them the same way. A
      // label's two columns (routing beside the address, a code band beside both) are not cut
      // through at one height.
      if (across !== undefined && this.bandAcross(a, b, across) > gap) return undefined;
      const stacked = gap <= this.cells(wholeLabelOptions.codeStackIn) && (line === "spans" || this.lineUp(b, a, across) === "spans");
      const [short, long] = sides(joined);
      return (line === "aligned" || stacked) && (this.withinStock(joined) || !this.smallBesideStock(a, b)) &&
        long <= wholeLabelOptions.longestAspect * short ? joined : undefined;
    }
    // A far blob in the label's own column or row, the whole within a stock: text set apart by a
    // blank band of an inch or more.
    if (far) return this.withinStock(joined) && line !== undefined ? joined : undefined;
    const ok = this.withinStock(joined) || line === "aligned" || line === "spans" || (line === "within" && !this.withinStock(a));
    return ok ? joined : undefined;
  }

  /**
   * The one label grown over all the ink left outside it, when together they stay within a label
   * stock and nothing parts them: a label alone on its sheet, a blank band of any width across it.
   */
  private withTheRest(label: InkBounds): InkBounds | undefined {
    const { codes } = this.search;
    const rest = this.blobs.filter((blob) => !contains(label, blob));
    if (!rest.length || rest.some((blob) => this.framed(blob) || this.cutLineBetween(label, blob))) return undefined;
    const joined = rest.reduce(union, label);
    return this.withinStock(joined) && !this.reachesIntoCutOut(label, joined) && codes.inside(joined) === codes.inside(label) ? joined : undefined;
  }

  /** The labels, parts of one label joined and each grown over the uncoded blobs that are its own. */
  whole(labels: InkBounds[]): InkBounds[] {
    const { map } = this.search;
    let out = [...labels];
    const isFramed = new Map(out.map((label) => [label, this.framed(label)]));
    // Copies of one layout, side by side, are labels of their own however near they stand.
    const copies = (a: InkBounds, b: InkBounds) => lookAlike(map, [a, b]);
    for (let joined = true; joined; ) {
      joined = false;
      for (let i = 0; i < out.length && !joined; i++) {
        for (let j = i + 1; j < out.length && !joined; j++) {
          const [a, b] = [out[i], out[j]];
          if (isFramed.get(a) || isFramed.get(b) || copies(a, b)) continue;
          const whole = this.join(a, b, out.filter((_, k) => k !== i && k !== j), true);
          if (!whole) continue;
          out = [...out.filter((_, k) => k !== i && k !== j), whole];
          isFramed.set(whole, false);
          joined = true;
        }
      }
    }
    if (out.length === 1 && !isFramed.get(out[0])) {
      const whole = this.withTheRest(out[0]);
      if (whole) return [whole];
    }
    return out.map((label, k) => {
      if (isFramed.get(label)) return label;
      const others = out.filter((_, o) => o !== k);
      let box = label;
      for (let grew = true; grew; ) {
        grew = false;
        this.search.spend(this.blobs.length);
        const free = this.blobs
          .filter((blob) => !contains(box, blob) && !others.some((other) => overlap(other, blob)))
          .sort((p, q) => gapBetween(box, p).gap - gapBetween(box, q).gap);
        for (const blob of free) {
          if (this.framed(blob)) continue;
          const whole = this.join(box, blob, others, false);
          if (!whole) continue;
          box = whole;
          grew = true;
          break;
        }
      }
      return box;
    });
  }
}

/** The labels made whole: see the top of this file. */
export function wholeLabels(search: WholeLabelSearch, labels: InkBounds[]): InkBounds[] {
  if (!labels.length) return labels;
  return new Joiner(search, inkBlobs(search.map, search.cellsPerInch)).whole(labels);
}
