import { describe, expect, it } from "vitest";
import { labelCropsOf } from "./labelCrops";
import { cropTurnedOn, turnedBack, turnOf } from "./sheetTurn";
import { SheetRaster, testPxPerInch } from "../testing/sheetRaster";

const isInkOf = (data: Uint8ClampedArray) => (i: number) => data[4 * i] < 200;
/** The raster turned clockwise by `degrees`, as a scan lying turned on the glass. */
const turned = (sheet: SheetRaster, degrees: number) => turnedBack(sheet.data, sheet.width, sheet.height, -degrees);

describe("a sheet's turn", () => {
  it.each([0, 0.5, -1.25, 2, -2.25])("lines of text turned by %d° read as turned by that much", (degrees) => {
    const sheet = new SheetRaster(1224, 1584).text(100, 100, 1000, 30, 12).text(100, 900, 600, 20, 10);
    expect(Math.abs(turnOf(isInkOf(turned(sheet, degrees)), sheet.width, sheet.height) - degrees)).toBeLessThanOrEqual(0.25);
  });

  it("a crop of the level raster lands round the same ink of the turned one", () => {
    const sheet = new SheetRaster(1224, 1584).fill(300, 400, 200, 100);
    const crop = cropTurnedOn({ x: 300, y: 400, width: 200, height: 100 }, sheet.width, sheet.height, 2);
    const scan = turned(sheet, 2);
    const inkOutside = [...Array(sheet.width * sheet.height).keys()].filter((i) => {
      const [x, y] = [i % sheet.width, Math.floor(i / sheet.width)];
      return scan[4 * i] < 128 && (x < crop.x || y < crop.y || x >= crop.x + crop.width || y >= crop.y + crop.height);
    });
    expect(inkOutside).toEqual([]);
  });

  it("two labels 1/6 inch apart on a sheet scanned 2° turned are found apart", () => {
    const sheet = new SheetRaster(1224, 1584).label(40, 40).label(624, 40);
    const scan = turned(sheet, 2);
    const { crops } = labelCropsOf(scan, sheet.width, sheet.height, testPxPerInch);
    expect(crops).toHaveLength(2);
    const centres = crops.map(({ x, y, width, height }) => [x + width / 2, y + height / 2]);
    expect(centres.map(([x]) => Math.floor(x / 612))).toEqual([0, 1]);
  });
});
