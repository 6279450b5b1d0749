import { describe, expect, it } from "vitest";
import { hasLabelAspect, imagePxPerInch, isLabelDrawSize, isSupportedSheet, matchesSheet, sheetSizeOf } from "./geometry";

describe("sheet sizes", () => {
  it.each([
    [612, 792, "Letter"],
    [792, 612, "Letter"],
    [595.28, 841.89, "A4"],
    [841.89, 595.28, "A4"],
    [595, 842, "A4"],
    [600, 800, "A4"], // inside both ranges: A4 is tested first
    [620, 800, "A4"],
  ] as const)("%d × %d pt is %s", (width, height, sheet) => {
    expect(isSupportedSheet(width, height)).toBe(true);
    expect(sheetSizeOf(width, height)).toBe(sheet);
  });

  it.each([
    [612, 1008, "US Legal"],
    [792, 1224, "Tabloid"],
    [419.53, 595.28, "A5"],
    [288, 432, "a 4 × 6 inch page"],
    [642.6, 792, "a short side exactly on Letter's upper bound (fails through rounding)"],
  ])("%d × %d pt (%s) is not supported", (width, height) => {
    expect(isSupportedSheet(width, height)).toBe(false);
  });

  it("compares short with short and long with long", () => {
    expect(matchesSheet(792, 612, 612, 792)).toBe(true);
    expect(matchesSheet(792, 612, 595.28, 841.89)).toBe(false); // the sample is Letter, not A4
    expect(sheetSizeOf(792, 612)).toBe("Letter");
  });
});

describe("label tests", () => {
  it.each([
    [288, 432, true],
    [432, 288, true],
    [273.6, 432, true], // a short side on the lower bound passes through rounding
    [144, 216, false], // right shape, half the size
    [302.5, 432, false],
  ])("drawn %d × %d pt is label-sized: %s", (w, h, expected) => {
    expect(isLabelDrawSize(w, h)).toBe(expected);
  });

  it.each([
    [1200, 1800, true],
    [1800, 1200, true],
    [812, 1218, true],
    [1200, 1700, true],
    [1000, 1381, true],
    [1000, 1619, true],
    [1000, 1380, false],
    [1000, 1620, false],
    [100, 100, false],
    [0, 1800, false],
    [0, 0, false],
  ])("%d × %d px has the label aspect: %s", (w, h, expected) => {
    expect(hasLabelAspect(w, h)).toBe(expected);
  });
});

describe("imagePxPerInch", () => {
  it.each([
    ["a Letter scan at 150 dpi drawn over the page", [1275, 1650], [612, 792], 150],
    ["the same scan turned a quarter by the page's rotation", [1650, 1275], [612, 792], 150],
    ["a 4 × 6 label image of 1200 × 1800 drawn at 4 × 6 inches", [1200, 1800], [288, 432], 300],
  ] as [string, [number, number], [number, number], number][])("%s", (_, pixels, drawn, expected) => {
    expect(imagePxPerInch(pixels, drawn)).toBeCloseTo(expected);
  });
});
