// Where a raster holds ink drawn like a barcode: runs of tall parallel bars, upright or on their
// side, and square patches of a two-dimensional code. Text, rules and forms hold neither. The whole
// raster is read once; each place a code is seen is kept as a cell of the ink map, and any block
// is asked how many it holds in one step.
import type { InkBounds } from "./inkBounds";
import { cellSize, cornerSums, countIn, darkAt, type InkMap } from "./inkMap";

/** Bars in a row that make a linear code. */
export const minBars = 20;

interface Sizes {
  /** How far a bar runs unbroken to count as tall, in pixels. */
  tall: number;
  /** The widest bar, and the widest gap between two bars of one code, in pixels. */
  widest: number;
  /** The same for a code printed large (modules up to 0.045 inch, four of them 0.18 inch), in pixels. */
  widestLarge: number;
  /** The side of the windows searched for a two-dimensional code, in cells. */
  patchCells: number;
  /** The fewest pixels of a piece counted in such a window: smaller ones are specks of a letter's edge. */
  speck: number;
}

const sizesAt = (pxPerInch: number): Sizes => ({
  tall: Math.round(0.17 * pxPerInch),
  widest: Math.round(0.12 * pxPerInch),
  widestLarge: Math.round(0.18 * pxPerInch),
  patchCells: Math.max(2, Math.round((0.33 * pxPerInch) / cellSize)),
  speck: Math.max(2, Math.round(0.02 * pxPerInch)),
});

/** The barcode ink of a raster: each place a code was seen, as a cell of the ink map. */
export interface CodeSeeds {
  /** How many places in all. */
  total: number;
  /** How many places lie in `block` (cells, inclusive). */
  inside(block: InkBounds): number;
}

/** A pixel rectangle: `across` pixels per line, `lines` lines; pixel (u, v) at start + u·stepU + v·stepV. */
interface Lines {
  across: number;
  lines: number;
  stepU: number;
  stepV: number;
}

/**
 * Whether the tall bars `bars[k..k+3]` (start and end pixel of each, in pairs) open or close a
 * stacked code: one bar at least five times as wide as the three beside it, those three and the
 * gaps between all four alike in width, as the start and stop patterns of a PDF417 symbol run down
 * its whole height while its rows between them differ. `step` 1 reads them left to right, −1 right
 * to left.
 */
function isStackedEdge(bars: number[], k: number, step: 1 | -1): boolean {
  const bar = (i: number) => bars[2 * i + 1] - bars[2 * i];
  const gap = (i: number) => bars[2 * i + 2] - bars[2 * i + 1];
  const wide = step === 1 ? k : k + 3;
  const thin = step === 1 ? [k + 1, k + 2, k + 3] : [k, k + 1, k + 2];
  const module = (bar(thin[0]) + bar(thin[1]) + bar(thin[2])) / 3;
  const fine = [...thin.map(bar), gap(k), gap(k + 1), gap(k + 2)];
  return bar(wide) >= 5 * module && bar(wide) <= 11 * module && fine.every((w) => w >= 0.5 * module && w <= 2 * module);
}

/** How many times its narrowest a large code's widest bar or gap may be: four modules, and a scan's spread of ink. */
const largeSpread = 6;

/**
 * Each run of at least `minBars` bars (start and end pixel of each, in pairs) whose bars and the
 * gaps between them are at most `widest` wide, and that `isCode(first, end)` takes: `seen(u)`
 * at the run's middle.
 */
function runsOfBars(bars: number[], widest: number, isCode: (first: number, end: number) => boolean, seen: (u: number) => void) {
  let first = 0;
  for (let k = 0; k < bars.length / 2; k++) {
    const tooWide = bars[2 * k + 1] - bars[2 * k] > widest;
    const last = k + 1 === bars.length / 2 || bars[2 * k + 2] - bars[2 * k + 1] > widest || tooWide;
    if (!last) continue;
    const end = tooWide ? k : k + 1;
    if (end - first >= minBars && isCode(first, end)) seen((bars[2 * first] + bars[2 * end - 1]) >> 1);
    first = k + 1;
  }
}

/**
 * Every place a line holds at least `minBars` bars, each dark over the last `tall` lines, with
 * narrow gaps between them, or the start or stop pattern of a stacked code: `seen(u, v)` at the
 * middle of the run of bars, `tall / 2` lines back. Every fourth line is read: a bar is tall when
 * it is dark on every line read across `tall`.
 */
function findBars(dark: Uint8Array, { across, lines, stepU, stepV }: Lines, { tall, widest, widestLarge }: Sizes, seen: (u: number, v: number) => void) {
  const runs = new Int32Array(across);
  const needed = tall >> 2;
  // The tall bars of one line: start and end pixel of each.
  const bars: number[] = [];
  for (let v = 0; v < lines; v += 4) {
    const line = v * stepV;
    for (let u = 0; u < across; u++) runs[u] = darkAt(dark, line + u * stepU) ? runs[u] + 1 : 0;
    if (v < tall - 1) continue;
    bars.length = 0;
    for (let u = 0; u < across; ) {
      const inBar = runs[u] >= needed;
      let end = u;
      while (end < across && runs[end] >= needed === inBar) end++;
      if (inBar) bars.push(u, end);
      u = end;
    }
    const back = v - (tall >> 1);
    runsOfBars(bars, widest, () => true, (u) => seen(u, back));
    // A code printed large has elements past `widest`; text in large letters has strokes alike
    // in width, while a code's bars come in widths one to four modules apart. The run's first and
    // last bar are left out of the widths: a frame or rule standing close by joins the run there.
    runsOfBars(bars, widestLarge, (from, to) => {
      let [thinBar, thickBar, thinnest, thickest] = [Infinity, 0, Infinity, 0];
      for (let k = from + 1; k < to - 1; k++) {
        const bar = bars[2 * k + 1] - bars[2 * k];
        const gap = k + 2 < to ? bars[2 * k + 2] - bars[2 * k + 1] : bar;
        [thinBar, thickBar] = [Math.min(thinBar, bar), Math.max(thickBar, bar)];
        [thinnest, thickest] = [Math.min(thinnest, bar, gap), Math.max(thickest, bar, gap)];
      }
      return thickest > widest && thickBar >= 2 * thinBar && thickest <= largeSpread * thinnest;
    }, (u) => seen(u, back));
    for (let k = 0; k + 3 < bars.length / 2; k++) {
      if (bars[2 * k + 7] - bars[2 * k] > 3 * widest) continue;
      // Most runs of bars fail here: the wide bar must be five times its neighbour.
      const first = bars[2 * k + 1] - bars[2 * k] >= 5 * (bars[2 * k + 3] - bars[2 * k + 2]);
      const last = bars[2 * k + 7] - bars[2 * k + 6] >= 5 * (bars[2 * k + 5] - bars[2 * k + 4]);
      if ((first && isStackedEdge(bars, k, 1)) || (last && isStackedEdge(bars, k, -1))) seen((bars[2 * k] + bars[2 * k + 7]) >> 1, back);
    }
  }
}

/**
 * Every square window about a third of an inch across, about half of it dark, whose rows and
 * columns hold both dark and light pixels (as `readLines` allows) and change between them often:
 * the modules of a matrix or stacked code. Windows step by half their side; round a window that
 * may lie partly on a code, those a quarter step away are read too, which puts one inside a code
 * only a little larger than a window. Windows with little ink in their cells are passed over
 * without reading their pixels.
 */
function findPatches(map: InkMap, { patchCells: n, speck }: Sizes, seen: (column: number, row: number) => void) {
  const { width, dark } = map;
  const s = n * cellSize;
  const half = Math.max(1, n >> 1);
  const quarter = Math.max(1, n >> 2);
  // The first and last row (or column) of cells of a window clear of its outer eighth.
  const inner = [Math.ceil(edgeOf(s) / cellSize), Math.floor((s - edgeOf(s)) / cellSize) - 1];
  const fits = (left: number, top: number) => left >= 0 && top >= 0 && (left + n) * cellSize <= map.width && (top + n) * cellSize <= map.height;
  /**
   * Whether the window at cell (left, top) is a code's; "near" when it may lie partly on one: only
   * its all-dark or all-light lines bar it, or it holds half the ink it needs.
   */
  const isCode = (left: number, top: number): boolean | "near" => {
    // Read from the cells alone: two blank rows or columns of cells clear of the window's outer
    // eighth are two runs of light lines, or one too thick, which `readLines` would turn down.
    let ink = 0;
    let blankRows = 0;
    for (let r = top; r < top + n; r++) {
      const inRow = map.rowInk(r, left, left + n - 1);
      ink += inRow;
      if (inRow === 0 && r - top >= inner[0] && r - top <= inner[1]) blankRows++;
    }
    // A window half on a code holds half its ink.
    if (ink < 0.3 * s * s) return ink >= 0.15 * s * s && "near";
    if (blankRows > 1) return "near";
    let blankColumns = 0;
    for (let c = left + inner[0]; c <= left + inner[1] && blankColumns <= 1; c++) if (map.columnInk(c, top, top + n - 1) === 0) blankColumns++;
    if (blankColumns > 1) return "near";
    const start = top * cellSize * width + left * cellSize;
    const rows = readLines(dark, start, width, 1, s);
    if (!rows) return "near";
    if (rows.dark < 0.3 * s * s || rows.dark > 0.7 * s * s || rows.changes < 3 * s) return false;
    const columns = readLines(dark, start, 1, width, s);
    if (!columns) return "near";
    return columns.changes >= 2 * s && holdsPieces(dark, start, width, s, speck, minPieces, scratch);
  };
  const scratch = pieceScratch(s);
  const tried = new Set<number>();
  const tryAt = (left: number, top: number) => {
    const key = top * map.columns + left;
    if (!fits(left, top) || tried.has(key)) return false;
    tried.add(key);
    const found = isCode(left, top);
    if (found === true) seen(left + (n >> 1), top + (n >> 1));
    return found;
  };
  for (let top = 0; (top + n) * cellSize <= map.height; top += half) {
    for (let left = 0; (left + n) * cellSize <= map.width; left += half) {
      if (tryAt(left, top) !== "near") continue;
      for (const dy of [-quarter, 0, quarter]) for (const dx of [-quarter, 0, quarter]) tryAt(left + dx, top + dy);
    }
  }
}

/**
 * How few pieces a window on a code holds at least: its dark pieces, and the light ones the dark
 * closes in. The modules of a code make many; the strokes of a large letter, or of two lines of
 * large text set over each other, make one to five, though every line across them changes often.
 */
const minPieces = 6;

/** Room for reading the pieces of a window of s × s pixels: a mark for each pixel, and a stack. */
interface PieceScratch {
  marks: Uint8Array;
  stack: Int32Array;
}

const pieceScratch = (s: number): PieceScratch => ({ marks: new Uint8Array(s * s), stack: new Int32Array(s * s) });

/** A pixel's mark once its piece has been read; below it, the pixel's tone (1 dark, 0 light). */
const read = 2;

/**
 * Whether the window of side `s` pixels at `start` (lines `width` apart) holds `enough` pieces of
 * at least `speck` pixels: dark pieces, each of pixels joined side to side, and the light ones that
 * do not reach its edge. Stops as soon as it has found them.
 */
function holdsPieces(dark: Uint8Array, start: number, width: number, s: number, speck: number, enough: number, { marks, stack }: PieceScratch): boolean {
  for (let y = 0, i = 0; y < s; y++) for (let x = 0; x < s; x++, i++) marks[i] = darkAt(dark, start + y * width + x);
  let pieces = 0;
  for (let first = 0; first < s * s; first++) {
    if (marks[first] & read) continue;
    const tone = marks[first];
    let [open, size, top] = [false, 0, 0];
    marks[first] |= read;
    stack[top++] = first;
    while (top) {
      const i = stack[--top];
      size++;
      const x = i % s;
      if (x === 0 || x === s - 1 || i < s || i >= s * s - s) open = true;
      // The four pixels beside: a neighbour of the same tone not yet read joins the piece.
      for (const j of [x > 0 ? i - 1 : -1, x < s - 1 ? i + 1 : -1, i >= s ? i - s : -1, i < s * s - s ? i + s : -1]) {
        if (j < 0 || marks[j] !== tone) continue;
        marks[j] |= read;
        stack[top++] = j;
      }
    }
    if ((tone || !open) && size >= speck && ++pieces >= enough) return true;
  }
  return false;
}

/** The lines along a side of a window of side `s` pixels that may be all dark or all light: an eighth. */
const edgeOf = (s: number) => s >> 3;

/**
 * The dark pixels and the changes between dark and light along the `s` lines of `s` pixels of a
 * window (pixel (line, k) at start + line·across + k·along), or undefined unless every line holds
 * both dark and light, but for:
 * - lines of the window's outer eighth, where a code's solid finder edge or the blank round it
 *   falls when the code is not much larger than the window;
 * - one run of light lines inside, no thicker than that eighth: a row of light modules across the
 *   window. Light letters on a dark field leave dark lines between their rows, and lines of text
 *   leave light lines between every two of them.
 */
function readLines(dark: Uint8Array, start: number, across: number, along: number, s: number) {
  const edge = edgeOf(s);
  let darkCount = 0;
  let changes = 0;
  let lightRuns = 0;
  let lightRun = 0;
  for (let line = 0; line < s; line++) {
    const first = start + line * across;
    let inLine = darkAt(dark, first);
    for (let k = 1; k < s; k++) {
      const d = darkAt(dark, first + k * along);
      inLine += d;
      if (d !== darkAt(dark, first + (k - 1) * along)) changes++;
    }
    darkCount += inLine;
    if (line < edge || line >= s - edge || (inLine > 0 && inLine < s)) {
      lightRun = 0;
      continue;
    }
    if (inLine === s) return undefined;
    if (lightRun++ === 0) lightRuns++;
    if (lightRuns > 1 || lightRun > edge) return undefined;
  }
  return { dark: darkCount, changes };
}

/** The places of the ink map's raster, at `pxPerInch` pixels per inch, where a barcode is drawn. */
export function findCodeSeeds(map: InkMap, pxPerInch: number): CodeSeeds {
  const sizes = sizesAt(pxPerInch);
  const { columns, rows } = map;
  const marked = new Uint8Array(columns * rows);
  const mark = (column: number, row: number) => {
    marked[Math.min(rows - 1, Math.max(0, row)) * columns + Math.min(columns - 1, Math.max(0, column))] = 1;
  };
  findPatches(map, sizes, mark);
  const toCell = (px: number) => Math.floor(px / cellSize);
  findBars(map.dark, { across: map.width, lines: map.height, stepU: 1, stepV: map.width }, sizes, (x, y) => mark(toCell(x), toCell(y)));
  findBars(map.dark, { across: map.height, lines: map.width, stepU: map.width, stepV: 1 }, sizes, (y, x) => mark(toCell(x), toCell(y)));
  const sums = cornerSums(marked, columns, rows);
  return { total: countIn(sums, columns, { left: 0, top: 0, right: columns - 1, bottom: rows - 1 }), inside: (block) => countIn(sums, columns, block) };
}
