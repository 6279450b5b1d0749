import fc from "fast-check";
import { inflateSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { bilevelPng } from "./bilevelPng";
import { BoxFilter, dotGrid, hasBlackDots, isBlackDot, stretchedToInk, toBilevel } from "./printDots";

/** A width × height grey raster from a function of the position. */
const raster = (width: number, height: number, level: (x: number, y: number) => number) =>
  Uint8ClampedArray.from({ length: width * height }, (_, i) => level(i % width, Math.floor(i / width)));

const blackShare = (grey: Uint8ClampedArray, width: number, height: number, [x0, y0, x1, y1] = [0, 0, width, height]) => {
  const image = toBilevel(grey, width, height);
  let black = 0;
  for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) black += isBlackDot(image, x, y) ? 1 : 0;
  return black / ((x1 - x0) * (y1 - y0));
};

describe("the printer's dots", () => {
  it.each([
    [203, 812, 1218],
    [300, 1200, 1800],
  ] as const)("a 4 × 6 inch label at %i dpi is %i × %i dots", (dpi, width, height) => {
    expect(dotGrid(dpi)).toEqual({ width, height });
  });

  it.each([
    // level of a flat 32 × 32 area, share of black dots
    ["white paper", 255, 0],
    ["light shading below a fifth of ink vanishes", 215, 0],
    ["a half-grey area is dithered to half its dots", 128, 0.5],
    ["a light grey area to about a quarter", 191, 0.25],
    ["a dark grey area to about three quarters", 64, 0.75],
    ["heavy shading over four fifths goes solid", 40, 1],
    ["black", 0, 1],
  ])("%s", (_, level, share) => {
    // The pattern is exact over whole 8 × 8 tiles, away from the area's edge.
    expect(blackShare(raster(32, 32, () => level), 32, 32, [8, 8, 24, 24])).toBeCloseTo(share, 1);
  });

  it("cuts the grey edges of bars and text at half grey, never dithering them", () => {
    // Bars 3 dots wide with a grey dot either side, 5 apart: every column is all black or all white.
    const levels = [255, 128, 0, 0, 0, 128, 255, 255];
    const image = toBilevel(raster(64, 16, (x) => levels[x % 8]), 64, 16);
    for (let x = 0; x < 64; x++) {
      const column = Array.from({ length: 16 }, (_, y) => isBlackDot(image, x, y));
      expect(new Set(column).size, `column ${x}`).toBe(1);
      expect(column[0], `column ${x}`).toBe(levels[x % 8] < 127.5);
    }
  });

  /** The box filter's two passes, each over its rows in bands of `band` (all at once unless given). */
  const boxFilter = (grey: ArrayLike<number>, width: number, height: number, grid: { width: number; height: number }, place: { x: number; y: number; scale: number }, band = Infinity) => {
    const filter = new BoxFilter(grey, width, height, grid, place);
    for (let y = 0; y < height; y += band) filter.sumRows(y, y + band);
    for (let d = 0; d < grid.height; d += band) filter.averageDots(d, d + band);
    return filter.out;
  };

  it("averages the source under each dot, and leaves paper where it covers none", () => {
    // A 4 × 2 source of black and white columns taken at half size onto a 4 × 2 grid, placed one dot in.
    const source = raster(4, 2, (x) => (x < 2 ? 0 : 255));
    const out = boxFilter(source, 4, 2, { width: 4, height: 2 }, { x: 1, y: 0, scale: 0.5 });
    expect([...out]).toEqual([255, 0, 255, 255, 255, 255, 255, 255]);
    // A pixel that straddles two dots gives each its share.
    const half = boxFilter(raster(1, 1, () => 0), 1, 1, { width: 2, height: 1 }, { x: 0.5, y: 0, scale: 1 });
    expect([...half]).toEqual([128, 128]);
  });

  it("averages the same a band of rows at a time as at once", () => {
    // Seeded rasters taken down, up and across onto grids at odd offsets, in bands of 1 to 7 rows.
    fc.assert(fc.property(
      fc.integer({ min: 1, max: 30 }), fc.integer({ min: 1, max: 30 }), fc.double({ min: 0.3, max: 3, noNaN: true }),
      fc.integer({ min: 0, max: 5 }), fc.integer({ min: 1, max: 7 }), fc.integer(),
      (width, height, scale, offset, band, seed) => {
        const grey = raster(width, height, (x, y) => ((x * 31 + y * 17 + seed) >>> 0) % 256);
        const grid = { width: Math.ceil(width * scale) + offset, height: Math.ceil(height * scale) + offset };
        const place = { x: offset / 2, y: offset, scale };
        expect(boxFilter(grey, width, height, grid, place, band)).toEqual(boxFilter(grey, width, height, grid, place));
      },
    ), { seed: 4242, numRuns: 200 });
  });

  it("writes a one-bit PNG whose rows are the dots, black as 0", async () => {
    const image = toBilevel(raster(10, 3, (x, y) => (x === y || x === 9 ? 0 : 255)), 10, 3);
    const png = await bilevelPng(image);
    const view = new DataView(png.buffer);
    expect([view.getUint32(16), view.getUint32(20), png[24], png[25]]).toEqual([10, 3, 1, 0]); // width, height, depth, grey
    const idat = png.subarray(41, 41 + view.getUint32(33));
    const rows = inflateSync(idat);
    expect([...rows]).toEqual([0, 0b01111111, 0b10111111, 0, 0b10111111, 0b10111111, 0, 0b11011111, 0b10111111]);
  });

  // Bars of a label's ink on white paper, 4 dots wide with 4 of paper between, grey levels of
  // the ink as composited: yellow (255, 255, 0) is 226, 0.82 grey 209, a light blue (150, 200,
  // 255) 196; black ink stays as it was.
  it.each([
    ["black ink", 0],
    ["dark grey ink", 90],
    ["light blue ink", 196],
    ["0.82 grey ink", 209],
    ["yellow ink", 226],
  ] as const)("%s prints its bars black and its paper white", (_, ink) => {
    const grey = raster(64, 16, (x) => (x % 8 < 4 ? ink : 255));
    const image = toBilevel(stretchedToInk(grey), 64, 16);
    expect(hasBlackDots(image)).toBe(true);
    for (const x of [0, 3, 8, 11]) expect(isBlackDot(image, x, 5)).toBe(true);
    for (const x of [4, 7, 12, 15]) expect(isBlackDot(image, x, 5)).toBe(false);
  });

  it("a raster without ink is left white and has no black dot", () => {
    const grey = raster(16, 16, () => 255);
    expect(stretchedToInk(grey)).toBe(grey);
    expect(hasBlackDots(toBilevel(grey, 16, 16))).toBe(false);
  });
});
