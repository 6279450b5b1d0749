import { describe, expect, it } from "vitest";
import { findCodeSeeds } from "./barcodeInk";
import { cellSize, inkMap } from "./inkMap";
import { findLabelBlocks } from "./labelBlocks";
import { SheetRaster, testPxPerInch } from "../testing/sheetRaster";

// Sheets at 144 dpi: an inch is 144 px. The labels found, each as its pixel box [left, top, right, bottom].
function labelsOn(sheet: SheetRaster): number[][] {
  const map = inkMap(sheet.data, sheet.width, sheet.height, testPxPerInch);
  const codes = findCodeSeeds(map, testPxPerInch);
  const all = map.tighten({ left: 0, top: 0, right: map.columns - 1, bottom: map.rows - 1 })!;
  const { labels } = findLabelBlocks({ map, cellsPerInch: testPxPerInch / cellSize, codes }, all);
  return labels.map((cells) => {
    const { left, top, right, bottom } = map.pixelBounds(cells)!;
    return [left, top, right, bottom];
  });
}

/**
 * An unframed label of two parts side by side, 2.4 and 3.2 inches wide and 4 tall, `gap` px
 * apart: addresses and a code in the first, routing text and the tracking code in the second.
 */
function twoPartLabel(s: SheetRaster, x: number, y: number, gap: number) {
  s.text(x, y, 330, 4, 14).bars(x + 20, y + 120, 36, 300, { turned: false }).text(x, y + 500, 200, 3, 14);
  const right = x + 346 + gap;
  s.text(right, y, 440, 8, 12).text(right, y + 200, 300, 2, 30).bars(right + 30, y + 330, 60, 200).text(right, y + 548, 300, 1, 14);
  return s;
}

describe("labels made whole", () => {
  it.each<[string, () => SheetRaster, number]>([
    ["a label of two parts 0.35 in apart, each the size of a small label, on A4", () => twoPartLabel(new SheetRaster(1191, 1684), 60, 60, 50), 1],
    ["the same with a dashed cut line between its parts: two labels", () => {
      const s = twoPartLabel(new SheetRaster(1191, 1684), 60, 60, 50);
      for (let y = 60; y < 640; y += 16) s.fill(60 + 346 + 24, y, 2, 8);
      return s;
    }, 2],
    ["two small unframed labels stacked 0.55 in apart in a column 1.7 in wide: two labels, too narrow to be one", () =>
      new SheetRaster(1191, 1684).text(60, 60, 250, 4).matrix(60, 300, 24, 5).text(60, 500, 250, 4).matrix(60, 700, 24, 5)
        .bars(60, 860, 30, 60), 2],
    ["two small unframed labels side by side 0.5 in apart, codes unlike, one blank band through both under their addresses: two labels", () => {
      const s = new SheetRaster(1191, 1684);
      s.text(60, 60, 270, 4, 14).matrix(70, 330, 21, 4).matrix(190, 340, 18, 4).bars(60, 440, 60, 50);
      return s.text(402, 60, 270, 4, 14).bars(402, 430, 50, 60, { bar: 3 });
    }, 2],
    ["two framed labels 0.35 in apart: two labels", () => new SheetRaster(1191, 1684).label(40, 40, 420, 600).label(510, 40, 420, 600), 2],
  ])("%s", (_, sheet, count) => {
    expect(labelsOn(sheet())).toHaveLength(count);
  });

  it("a label alone on its sheet takes back text 1.7 in under its code, within a label's size", () => {
    const sheet = new SheetRaster(1684, 1191).text(60, 60, 480, 8).bars(80, 300, 50, 220).text(60, 765, 200, 2);
    expect(labelsOn(sheet)).toEqual([[60, 60, expect.any(Number), 765 + 12 + 18 - 1]]);
  });

  it("a label does not take in the instructions standing under it beyond a label's size", () => {
    const sheet = new SheetRaster(1191, 1684).label(40, 40).text(40, 960, 1000, 20);
    const [[, top, , bottom]] = labelsOn(sheet);
    expect([top, bottom]).toEqual([40, 40 + 840 - 1]);
  });
});
