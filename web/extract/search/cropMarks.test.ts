import { describe, expect, it } from "vitest";
import { cellSize, inkMap } from "./inkMap";
import { SheetRaster, testPxPerInch } from "../testing/sheetRaster";

/** The cells round all ink the map keeps, as pixel bounds of whole cells. */
function keptInk(sheet: SheetRaster) {
  const map = inkMap(sheet.data, sheet.width, sheet.height, testPxPerInch);
  const cells = map.tighten({ left: 0, top: 0, right: map.columns - 1, bottom: map.rows - 1 });
  return cells && [cells.left, cells.top, cells.right + 1, cells.bottom + 1].map((v) => v * cellSize);
}

/** Crop marks 0.2 inch long and 1 pixel thick, 0.12 inch beyond each corner of the w × h box at (x, y), along its edges. */
function cropMarks(s: SheetRaster, x: number, y: number, w: number, h: number) {
  const [off, len] = [17, 29];
  for (const cx of [x, x + w]) {
    for (const cy of [y, y + h]) {
      s.fill(cx === x ? cx - off - len : cx + off, cy, len, 1);
      s.fill(cx, cy === y ? cy - off - len : cy + off, 1, len);
    }
  }
  return s;
}

describe("the ink map leaves crop marks out", () => {
  // The frame's ink spans 100..400 × 100..500; a cell of 4 pixels holds each edge.
  const frame = (s: SheetRaster) => s.frame(100, 100, 300, 400);
  it.each<[string, (s: SheetRaster) => SheetRaster, number[]]>([
    ["a frame with crop marks at its corners: the frame alone", (s) => cropMarks(frame(s), 100, 100, 300, 400), [100, 100, 400, 500]],
    ["crop marks round an unframed label's text: the text alone", (s) => cropMarks(s.text(120, 120, 260, 20), 100, 100, 300, 400), [120, 120, 380, 476]],
    ["a stroke of a crop mark's size 4 pixels from the frame: kept", (s) => frame(s).fill(404, 300, 29, 1), [100, 100, 436, 500]],
    ["a hairline half an inch long alone: kept, a rule", (s) => frame(s).fill(440, 300, 72, 1), [100, 100, 512, 500]],
    ["a bar 0.2 inch long and 0.1 inch thick alone: kept", (s) => frame(s).fill(440, 300, 29, 14), [100, 100, 472, 500]],
    ["a dot alone: kept", (s) => frame(s).fill(440, 300, 6, 6), [100, 100, 448, 500]],
  ])("%s", (_, draw, bounds) => {
    expect(keptInk(draw(new SheetRaster(600, 640)))).toEqual(bounds);
  });
});
