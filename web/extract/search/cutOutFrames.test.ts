import { describe, expect, it } from "vitest";
import { findCodeSeeds } from "./barcodeInk";
import { cutOutFrames } from "./cutOutFrames";
import { cellSize, inkMap } from "./inkMap";
import { findLabelBlocks } from "./labelBlocks";
import { SheetRaster, testPxPerInch } from "../testing/sheetRaster";

const cellsPerInch = testPxPerInch / cellSize;

/** The labels found, each as its crop's pixel box [left, top, right, bottom]. */
function labelsOn(sheet: SheetRaster): number[][] {
  const map = inkMap(sheet.data, sheet.width, sheet.height, testPxPerInch);
  const codes = findCodeSeeds(map, testPxPerInch);
  const all = map.tighten({ left: 0, top: 0, right: map.columns - 1, bottom: map.rows - 1 })!;
  const { labels, cutOuts = [] } = findLabelBlocks({ map, cellsPerInch, codes }, all);
  return labels.map((cells) => {
    const { left, top, right, bottom } = map.pixelBounds(cells, cutOuts.includes(cells))!;
    return [left, top, right, bottom];
  });
}

/** An unframed 4 × 6 inch label's ink at (x, y): an address, a blank band of `band` px, a tracking code and its number. */
const unframedLabel = (s: SheetRaster, x: number, y: number, band = 60) =>
  s.text(x + 20, y + 20, 500, 6).bars(x + 40, y + 150 + band, 60, 200).text(x + 40, y + 370 + band, 300, 1, 24);

// A return sheet on Letter: instructions, then 0.1 in below them a label in a dashed box 4.2 × 6.2 in.
const [boxX, boxY, boxW, boxH] = [300, 330, 605, 893];
const returnSheet = (dashes?: { dash: number; gap: number; line?: number }) => {
  const s = new SheetRaster(1224, 1584).text(60, 60, 1100, 12, 14);
  return unframedLabel(s.dashedBox(boxX, boxY, boxW, boxH, dashes), boxX + 10, boxY + 10);
};
const theBox = [boxX, boxY, boxX + boxW - 1, boxY + boxH - 1];

describe("labels in boxes of dashed cut lines", () => {
  it.each<[string, () => SheetRaster, number[][]]>([
    ["a label in a dashed box 0.1 in under the instructions: the box, dashes and all", () => returnSheet(), [theBox]],
    ["the same in dots 3 px long and 2 px apart, less than a cell between them", () => returnSheet({ dash: 3, gap: 2 }), [theBox]],
    ["the same in dashes two pixels thick", () => returnSheet({ dash: 6, gap: 5, line: 2 }), [theBox]],
    ["a label in a box whose blank band (2.2 in) is far wider than the gutter to the instructions: one label, not two", () => {
      const s = new SheetRaster(1224, 1584).text(60, 60, 1100, 12, 14).dashedBox(boxX, boxY, boxW, boxH);
      return unframedLabel(s, boxX + 10, boxY + 10, 320);
    }, [theBox]],
    ["two dashed boxes sharing a side, a label in each", () => {
      const s = new SheetRaster(1584, 1224).dashedBox(60, 100, 620, 900).dashedBox(679, 100, 620, 900);
      return unframedLabel(unframedLabel(s, 80, 120), 699, 120);
      // The second's crop starts with the first's last dash, which runs across the shared side.
    }, [[60, 100, 679, 999], [676, 100, 1298, 999]]],
    ["a label beside a receipt in a dashed box 0.1 in away, the box's bottom line short of its corner: the receipt is no part of the label", () => {
      const s = new SheetRaster(1224, 1584).dashedBox(60, 60, 500, 400, { shortBy: 40 }).text(80, 80, 440, 10);
      return unframedLabel(s, 60, 475);
    }, [[80, 495, expect.any(Number), expect.any(Number)]]],
  ])("%s", (_, sheet, expected) => {
    expect(labelsOn(sheet())).toEqual(expected);
  });

  it.each<[string, (s: SheetRaster) => SheetRaster, number]>([
    ["a cross of cut lines parting four labels", (s) => s.dashedBox(60, 60, 1100, 2, { line: 1 }).dashedBox(600, 0, 2, 1500), 0],
    ["a dashed box 1.4 in across, smaller than any cut-out label", (s) => s.dashedBox(60, 60, 200, 600), 0],
    ["a double dashed box, one line 6 px inside the other: one box", (s) => s.dashedBox(60, 60, 600, 900).dashedBox(66, 66, 588, 888), 1],
  ])("boxes found: %s", (_, draw, count) => {
    const sheet = draw(new SheetRaster(1224, 1584));
    expect(cutOutFrames(inkMap(sheet.data, sheet.width, sheet.height, testPxPerInch), cellsPerInch)).toHaveLength(count);
  });
});
