// The print image on a label printer's own dots: the 4 × 6 inch grid at the printer's resolution,
// each dot black or white. A driver given anything else resamples it to its grid and halftones
// every grey pixel, which frays the edges of bars; a one-bit image on its grid passes unchanged.
import type { PrinterDpi } from "../shared/types";

/** The dots across and down a 4 × 6 inch label at `dpi`. */
export function dotGrid(dpi: PrinterDpi): { width: number; height: number } {
  return { width: 4 * dpi, height: 6 * dpi };
}

/** Grey levels (0 black … 255 white) of RGBA pixels `from` to `to` into `grey`; transparent pixels count as paper. */
export function greyLevelsInto(rgba: ArrayLike<number>, grey: Uint8ClampedArray, from = 0, to = grey.length): Uint8ClampedArray {
  for (let i = from; i < to; i++) {
    const alpha = rgba[i * 4 + 3];
    const luma = 0.299 * rgba[i * 4] + 0.587 * rgba[i * 4 + 1] + 0.114 * rgba[i * 4 + 2];
    grey[i] = 255 - (alpha / 255) * (255 - luma);
  }
  return grey;
}

/** For each of `dots` cells over `size` source pixels placed from `offset` at `scale` dots a pixel: the pixels it covers and how much of each. */
function boxWeights(size: number, dots: number, offset: number, scale: number): { first: number; weights: number[] }[] {
  return Array.from({ length: dots }, (_, d) => {
    const from = Math.max(0, (d - offset) / scale);
    const to = Math.min(size, (d + 1 - offset) / scale);
    const weights: number[] = [];
    const first = Math.floor(from);
    for (let x = first; x < Math.ceil(to); x++) weights.push(Math.max(0, Math.min(to, x + 1) - Math.max(from, x)) * scale);
    return { first, weights };
  });
}

/**
 * A width × height grey raster placed on a dots grid at (x, y), `scale` dots a pixel: each dot the
 * mean of the source under it, paper where the source covers only part of the dot or none. Made in
 * two passes, each of which can be done a band of rows at a time: the source's rows summed across
 * each dot's columns, then the dots' rows averaged down.
 */
export class BoxFilter {
  /** The dots, white until their rows are averaged. */
  readonly out: Uint8ClampedArray;
  private readonly across: { first: number; weights: number[] }[];
  private readonly down: { first: number; weights: number[] }[];
  /** Ink (255 − grey) is what is summed, so that uncovered parts of a dot count as paper. */
  private readonly rows: Float32Array;

  constructor(
    private readonly grey: ArrayLike<number>, private readonly width: number, readonly height: number,
    private readonly grid: { width: number; height: number }, place: { x: number; y: number; scale: number },
  ) {
    this.across = boxWeights(width, grid.width, place.x, place.scale);
    this.down = boxWeights(height, grid.height, place.y, place.scale);
    this.rows = new Float32Array(height * grid.width);
    this.out = new Uint8ClampedArray(grid.width * grid.height).fill(255);
  }

  /** Sums source rows `from` to `to` across each dot's columns. */
  sumRows(from: number, to: number): void {
    const { grey, width, grid, across, rows } = this;
    for (let y = from; y < Math.min(to, this.height); y++) {
      for (let d = 0; d < grid.width; d++) {
        const { first, weights } = across[d];
        let sum = 0;
        for (let k = 0; k < weights.length; k++) sum += weights[k] * (255 - grey[y * width + first + k]);
        rows[y * grid.width + d] = sum;
      }
    }
  }

  /** Averages dot rows `from` to `to` down the source rows under them, which must all be summed. */
  averageDots(from: number, to: number): void {
    const { grid, down, rows, out } = this;
    for (let d = from; d < Math.min(to, grid.height); d++) {
      const { first, weights } = down[d];
      if (weights.length === 0) continue;
      for (let x = 0; x < grid.width; x++) {
        let sum = 0;
        for (let k = 0; k < weights.length; k++) sum += weights[k] * rows[(first + k) * grid.width + x];
        out[d * grid.width + x] = 255 - sum;
      }
    }
  }
}

// Flat grey areas (shading, photos) are dithered with an 8 × 8 ordered pattern where a threshold
// would make them vanish or go solid; everything else, the edges of bars and text above all, is
// cut at half grey. A dot counts as flat when it is between 20 % and 80 % ink and no dot within
// `flatReach` of it differs from it by more than `flatSpread` levels.
const bayer8 = [
  0, 32, 8, 40, 2, 34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26, 12, 44, 4, 36, 14, 46, 6, 38, 60, 28, 52, 20, 62, 30, 54, 22,
  3, 35, 11, 43, 1, 33, 9, 41, 51, 19, 59, 27, 49, 17, 57, 25, 15, 47, 7, 39, 13, 45, 5, 37, 63, 31, 55, 23, 61, 29, 53, 21,
];
const flatReach = 3;
const flatSpread = 16;
const [flatDarkest, flatLightest] = [51, 204];

function isFlat(grey: ArrayLike<number>, width: number, height: number, x: number, y: number): boolean {
  const level = grey[y * width + x];
  if (level < flatDarkest || level > flatLightest) return false;
  if (x < flatReach || y < flatReach || x >= width - flatReach || y >= height - flatReach) return false;
  for (let dy = -flatReach; dy <= flatReach; dy++) {
    for (let dx = -flatReach; dx <= flatReach; dx++) {
      if (Math.abs(grey[(y + dy) * width + x + dx] - level) > flatSpread) return false;
    }
  }
  return true;
}

/** Ink lighter than this grey level at its darkest (a yellow, light grey or light blue label) is drawn darker before the cut. */
export const lightInkLevel = 96;
/** The darkest ink is read as this share of the ink pixels: a few stray dark dots do not count. */
const darkestShare = 0.02;

/**
 * The grey levels with the label's own ink made as dark as black ink: where even its darkest
 * ink is lighter than `lightInkLevel` (yellow or light grey print, which the half-grey cut would
 * turn to paper), every level is stretched so that the darkest ink lands on black and paper stays
 * white. Labels of dark ink are given back as they are.
 */
export function stretchedToInk(grey: Uint8ClampedArray): Uint8ClampedArray {
  const histogram = new Uint32Array(256);
  for (let i = 0; i < grey.length; i++) histogram[grey[i]]++;
  // Ink: anything clearly off the white paper.
  let inkPixels = 0;
  for (let v = 0; v < 240; v++) inkPixels += histogram[v];
  if (inkPixels === 0) return grey;
  let darkest = 0;
  for (let seen = 0; darkest < 240 && seen + histogram[darkest] <= darkestShare * inkPixels; darkest++) seen += histogram[darkest];
  if (darkest <= lightInkLevel) return grey;
  const scale = 255 / (255 - darkest);
  return grey.map((level) => 255 - Math.min(255, (255 - level) * scale));
}

/** Whether the bilevel image has a black dot anywhere. */
export function hasBlackDots({ bits }: Bilevel): boolean {
  return bits.some((byte) => byte !== 0);
}

/** One bit a dot, rows packed from the most significant bit and padded to whole bytes; a set bit is a black dot. */
export interface Bilevel {
  width: number;
  height: number;
  bits: Uint8Array;
}

export function toBilevel(grey: ArrayLike<number>, width: number, height: number): Bilevel {
  const image = blankBilevel(width, height);
  cutRows(grey, image, 0, height);
  return image;
}

/** A bilevel image of white dots. */
export function blankBilevel(width: number, height: number): Bilevel {
  return { width, height, bits: new Uint8Array(Math.ceil(width / 8) * height) };
}

/**
 * Cuts rows `from` to `to` (exclusive) of the grey levels into `image`'s dots: a page of dense
 * small text is mostly mid greys, each looked at with its neighbours, so the rows can be cut a
 * stretch at a time between other work.
 */
export function cutRows(grey: ArrayLike<number>, { width, height, bits }: Bilevel, from: number, to: number) {
  const stride = Math.ceil(width / 8);
  for (let y = from; y < Math.min(to, height); y++) {
    for (let x = 0; x < width; x++) {
      const level = grey[y * width + x];
      // Mid greys are few on a label (edges); only they need the neighbourhood look.
      const cut = level >= flatDarkest && level <= flatLightest && isFlat(grey, width, height, x, y)
        ? ((bayer8[(y & 7) * 8 + (x & 7)] + 0.5) * 255) / 64
        : 127.5;
      if (level < cut) bits[y * stride + (x >> 3)] |= 0x80 >> (x & 7);
    }
  }
}

/** Whether the dot at (x, y) is black. */
export const isBlackDot = ({ width, bits }: Bilevel, x: number, y: number): boolean =>
  (bits[y * Math.ceil(width / 8) + (x >> 3)] & (0x80 >> (x & 7))) !== 0;
