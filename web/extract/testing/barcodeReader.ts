// Reads every barcode in a picture as a scanner passed over each part of the label would: the
// picture, upright and turned a quarter, and windows of it at several sizes are decoded one symbol
// at a time, then a window round each square patch of ink, and the distinct results collected.
import {
  BarcodeFormat, type BitArray, BinaryBitmap, Code128Reader, DecodeHintType, HybridBinarizer, MultiFormatReader,
  NotFoundException, OneDReader, RGBLuminanceSource,
} from "@zxing/library";
import type { Barcode, Symbology } from "./barcodes";

// zxing-js slides its Code 128 start-pattern window wrongly (it shifts a six-counter typed array
// into a four-element copy), so a Code 128 with any bar before it on the scan line, such as a
// label's frame, is never found. This search walks the row's runs instead; the rest of the decoder
// is zxing's own.
const startPatterns = [[2, 1, 1, 4, 1, 2], [2, 1, 1, 2, 1, 4], [2, 1, 1, 2, 3, 2]].map((p) => Int32Array.from(p));
const startCodes = [103, 104, 105]; // Start A, B, C
const maxAverageVariance = 0.25;
const maxElementVariance = 0.7;
const variance = (OneDReader as unknown as {
  patternMatchVariance(counters: Int32Array, pattern: Int32Array, maxElement: number): number;
}).patternMatchVariance;

function findCode128Start(row: BitArray): Int32Array {
  const width = row.getSize();
  const edges: number[] = []; // where each run starts, black first
  for (let x = row.getNextSet(0), black = true; x < width; black = !black) {
    edges.push(x);
    x = black ? row.getNextUnset(x) : row.getNextSet(x);
  }
  edges.push(width);
  for (let i = 0; i + 6 < edges.length; i += 2) {
    const counters = Int32Array.from({ length: 6 }, (_, k) => edges[i + k + 1] - edges[i + k]);
    let best = maxAverageVariance;
    let code = -1;
    startPatterns.forEach((pattern, k) => {
      const v = variance(counters, pattern, maxElementVariance);
      if (v < best) [best, code] = [v, startCodes[k]];
    });
    const [start, end] = [edges[i], edges[i + 6]];
    // Whitespace before the pattern of at least half its width.
    if (code >= 0 && row.isRange(Math.max(0, start - (end - start) / 2), start, false)) return Int32Array.from([start, end, code]);
  }
  throw new NotFoundException();
}
(Code128Reader as unknown as { findStartPattern: typeof findCode128Start }).findStartPattern = findCode128Start;

const formats: [BarcodeFormat, Symbology][] = [
  [BarcodeFormat.CODE_128, "code128"],
  [BarcodeFormat.QR_CODE, "qrcode"],
  [BarcodeFormat.DATA_MATRIX, "datamatrix"],
  [BarcodeFormat.PDF_417, "pdf417"],
];

/** A rectangle of the picture: left, top, width, height. */
type Window = [number, number, number, number];

/**
 * The windows decoded: the whole picture, every row of it; then tiles of a half, a third and a
 * sixth of each side (for symbols side by side) and bands of the full width (for wide linear codes
 * stacked above each other), each stepped by half a window so that every symbol lies whole, and
 * about the middle, of some window: those are read along the rows about their middle.
 * A sixth of a label is narrower than any linear or stacked code a label carries (four characters
 * of Code 128 take 79 modules), so those tiles, the most numerous, look for matrix codes only.
 */
function* windows(width: number, height: number): Generator<[...Window, Search[]]> {
  yield [0, 0, width, height, ["thorough"]];
  for (const k of [2, 3, 6]) {
    for (const across of [k, 1]) {
      const w = Math.ceil(width / across);
      const h = Math.ceil(height / k);
      for (let top = 0; top + h / 2 < height; top += Math.ceil(h / 2)) {
        for (let left = 0; left === 0 || left + w / 2 < width; left += Math.ceil(w / 2)) {
          const searches: Search[] = k === 6 && across === 6 ? ["matrix"] : across === 1 ? ["quick", "linear"] : ["quick"];
          yield [left, top, Math.min(w, width - left), Math.min(h, height - top), searches];
        }
      }
    }
  }
}

/**
 * How a window is decoded: every format, every row ("thorough"); every format, on a few rows
 * about the window's middle, where each symbol lies in some window of its size ("quick"); matrix
 * codes only; or linear codes only, on those rows. A window gives one symbol a decode, so a band
 * also holding part of a stacked code above a linear one is read for the linear code apart, as a
 * scanner aimed at it would.
 */
type Search = "thorough" | "quick" | "matrix" | "linear";

interface Luminance {
  grey: Uint8ClampedArray;
  width: number;
  height: number;
}

function luminance(rgba: ArrayLike<number>, width: number, height: number): Luminance {
  const grey = new Uint8ClampedArray(width * height);
  for (let i = 0; i < grey.length; i++) {
    const alpha = rgba[i * 4 + 3] / 255; // transparent counts as paper
    grey[i] = 255 - alpha * (255 - (rgba[i * 4] + 2 * rgba[i * 4 + 1] + rgba[i * 4 + 2]) / 4);
  }
  return { grey, width, height };
}

/** The picture turned a quarter anticlockwise: linear codes standing on end lie down again. */
function turned({ grey, width, height }: Luminance): Luminance {
  const out = new Uint8ClampedArray(grey.length);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) out[(width - 1 - x) * height + y] = grey[y * width + x];
  }
  return { grey: out, width: height, height: width };
}

/**
 * Windows round each square-ish patch of dark pixels standing apart by a little blank (a cell of
 * four pixels), at least a twentieth of the picture's width across (a fifth of an inch on a 4 inch
 * label): where a matrix code may be, with blank round it as its detector needs, whatever else
 * lies beside it on the label; a tight window first, then a wider one.
 */
function* patchWindows({ grey, width, height }: Luminance): Generator<Window[]> {
  const cell = 4;
  const [columns, rows] = [Math.ceil(width / cell), Math.ceil(height / cell)];
  const dark = new Uint8Array(columns * rows);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) if (grey[y * width + x] < 128) dark[Math.floor(y / cell) * columns + Math.floor(x / cell)] = 1;
  }
  const seen = new Uint8Array(columns * rows);
  const smallest = Math.ceil(width / 20);
  for (let start = 0; start < dark.length; start++) {
    if (!dark[start] || seen[start]) continue;
    let [left, top, right, bottom] = [columns, rows, 0, 0];
    const stack = [start];
    seen[start] = 1;
    while (stack.length) {
      const at = stack.pop()!;
      const [c, r] = [at % columns, Math.floor(at / columns)];
      [left, top, right, bottom] = [Math.min(left, c), Math.min(top, r), Math.max(right, c), Math.max(bottom, r)];
      for (let dr = -1; dr <= 1; dr++) {
        for (let dc = -1; dc <= 1; dc++) {
          const [nc, nr] = [c + dc, r + dr];
          const next = nr * columns + nc;
          if (nc >= 0 && nc < columns && nr >= 0 && nr < rows && dark[next] && !seen[next]) {
            seen[next] = 1;
            stack.push(next);
          }
        }
      }
    }
    const [w, h] = [(right - left + 1) * cell, (bottom - top + 1) * cell];
    if (Math.min(w, h) < smallest || Math.max(w, h) > 1.5 * Math.min(w, h)) continue;
    // Two cells of blank round it, then an eighth and a third of its side, as a scanner sees more of the paper.
    yield [2 * cell, ...[8, 3].map((share) => Math.max(2 * cell, Math.round(Math.max(w, h) / share)))].map((margin) => {
      const [x0, y0] = [Math.max(0, left * cell - margin), Math.max(0, top * cell - margin)];
      return [x0, y0, Math.min(width, (right + 1) * cell + margin) - x0, Math.min(height, (bottom + 1) * cell + margin) - y0] as Window;
    });
  }
}

/** A window of the picture scaled by `factor` (less than 1), each pixel the bilinear blend of those it falls between. */
function smaller({ grey, width }: Luminance, [left, top, w, h]: Window, factor: number): RGBLuminanceSource {
  const [sw, sh] = [Math.round(w * factor), Math.round(h * factor)];
  const out = new Uint8ClampedArray(sw * sh);
  const at = (x: number, y: number) => grey[(top + Math.min(h - 1, y)) * width + left + Math.min(w - 1, x)];
  for (let r = 0; r < sh; r++) {
    for (let c = 0; c < sw; c++) {
      const [fx, fy] = [c / factor, r / factor];
      const [x, y] = [Math.floor(fx), Math.floor(fy)];
      const [ax, ay] = [fx - x, fy - y];
      out[r * sw + c] = (1 - ay) * ((1 - ax) * at(x, y) + ax * at(x + 1, y)) + ay * ((1 - ax) * at(x, y + 1) + ax * at(x + 1, y + 1));
    }
  }
  return new RGBLuminanceSource(out, sw, sh);
}

/** Every barcode found in an RGBA picture, sorted by symbology and text. */
export function readBarcodes(rgba: ArrayLike<number>, width: number, height: number): Barcode[] {
  const readerOf = (wanted: BarcodeFormat[], thorough = true) => {
    const reader = new MultiFormatReader();
    reader.setHints(new Map<DecodeHintType, unknown>([[DecodeHintType.POSSIBLE_FORMATS, wanted], [DecodeHintType.TRY_HARDER, thorough]]));
    return reader;
  };
  const all = formats.map(([format]) => format);
  const readers: Record<Search, MultiFormatReader> = {
    thorough: readerOf(all),
    quick: readerOf(all, false),
    matrix: readerOf([BarcodeFormat.QR_CODE, BarcodeFormat.DATA_MATRIX]),
    linear: readerOf([BarcodeFormat.CODE_128], false),
  };
  const found = new Map<string, Barcode>();
  const decode = (reader: MultiFormatReader, source: RGBLuminanceSource) => {
    try {
      // decodeWithState keeps the hints set above; decode would drop them.
      const result = reader.decodeWithState(new BinaryBitmap(new HybridBinarizer(source)));
      const symbology = formats.find(([format]) => format === result.getBarcodeFormat())![1];
      found.set(`${symbology} ${result.getText()}`, { symbology, text: result.getText() });
      return true;
    } catch {
      return false; // nothing readable here
    }
  };
  const upright = luminance(rgba, width, height);
  for (const [turn, { grey, width: w, height: h }] of [upright, turned(upright)].entries()) {
    for (const [left, top, ww, wh, searches] of windows(w, h)) {
      for (const search of searches) {
        // Matrix codes read at any turn: the upright picture's tiles have found them all.
        if (search === "matrix" && turn === 1) continue;
        decode(readers[search], new RGBLuminanceSource(grey, ww, wh, w, h, left, top));
      }
    }
  }
  // zxing's QR detector counts a symbol's modules from its finder patterns and gives up when the
  // count comes out wrong, as it may for modules of 5.6 dots; a scanner held a little further off
  // sees the same symbol smaller, at one of a few distances. With some module sizes (6 to 8 dots) it also needs more blank
  // round the symbol than the tight window leaves.
  const readsIn = (window: Window) =>
    decode(readers.matrix, new RGBLuminanceSource(upright.grey, window[2], window[3], upright.width, upright.height, window[0], window[1])) ||
    [0.8, 0.7, 0.6].some((factor) => decode(readers.matrix, smaller(upright, window, factor)));
  for (const windows of patchWindows(upright)) windows.some(readsIn);
  return [...found.entries()].sort(([a], [b]) => (a < b ? -1 : 1)).map(([, barcode]) => barcode);
}
