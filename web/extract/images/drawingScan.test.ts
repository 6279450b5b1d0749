import { OPS } from "pdfjs-dist";
import { describe, expect, it } from "vitest";
import type { ImagePlacement } from "../../shared/types";
import { chooseLabelImage, collectImagePlacements, multiplyTransform, type OperatorList } from "./drawingScan";

const list = (...ops: [number, unknown][]): OperatorList => ({
  fnArray: ops.map(([op]) => op),
  argsArray: ops.map(([, args]) => args),
});
const placement = (objId: string, pixelWidth: number, pixelHeight: number, drawWidthPt: number, drawHeightPt: number, boxPt?: ImagePlacement["boxPt"]): ImagePlacement =>
  ({ objId, pixelWidth, pixelHeight, drawWidthPt, drawHeightPt, ...(boxPt && { boxPt }) });

describe("multiplyTransform", () => {
  it("maps by the operand first, then by the current transform", () => {
    expect(multiplyTransform([0, 1, -1, 0, 612, 0], [288, 0, 0, 432, 36, 90])).toEqual([0, 288, -432, 0, 522, 36]);
    const current = [2, 0, 0, 2, 0, 0];
    multiplyTransform(current, [1, 0, 0, 1, 5, 5]);
    expect(current).toEqual([2, 0, 0, 2, 0, 0]);
  });
});

describe("collectImagePlacements", () => {
  it("measures the sample label's image as the engine lists it", () => {
    const placements = collectImagePlacements(
      list(
        [OPS.transform, [1, 0, 0, 1, 0, 0]],
        [OPS.beginText, null],
        [OPS.setFont, ["g_d0_f1", 12]],
        [OPS.setLeading, [14.4]],
        [OPS.endText, null],
        [OPS.save, null],
        [OPS.transform, [288, 0, 0, 432, 36, 90]],
        [OPS.dependency, ["img_p0_1"]],
        [OPS.paintImageXObject, ["img_p0_1", 1200, 1800]],
        [OPS.restore, null],
      ),
    );
    expect(placements).toEqual([placement("img_p0_1", 1200, 1800, 288, 432, [36, 90, 324, 522])]);
    expect(chooseLabelImage(placements)).toBe(placements[0]);
  });

  it("measures along the image's own axes under a quarter turn", () => {
    const [p] = collectImagePlacements(
      list([OPS.transform, [0, 1, -1, 0, 612, 0]], [OPS.transform, [288, 0, 0, 432, 36, 90]], [OPS.paintImageXObject, ["x", 8, 12]]),
    );
    expect(p.drawWidthPt).toBeCloseTo(288);
    expect(p.drawHeightPt).toBeCloseTo(432);
    // The box it covers on the page: x from 612 − 522 to 612 − 90, y from 36 to 324.
    expect(p.boxPt).toEqual([90, 36, 522, 324]);
  });

  it("measures in points on a page of another user unit, its box in the page's own units", () => {
    const [p] = collectImagePlacements(list([OPS.transform, [288, 0, 0, 432, 36, 90]], [OPS.paintImageXObject, ["x", 8, 12]]), 0.25);
    expect([p.drawWidthPt, p.drawHeightPt]).toEqual([72, 108]);
    expect(p.boxPt).toEqual([36, 90, 324, 522]);
  });

  it("keeps a base-level transform, ignores a restore with nothing saved and passes over malformed entries", () => {
    const placements = collectImagePlacements(
      list(
        [OPS.restore, null],
        [OPS.transform, [2, 0, 0, 3, 0, 0]],
        [OPS.restore, null],
        [OPS.transform, "not a list"],
        [OPS.paintImageXObject, { not: "a list" }],
        [OPS.paintImageXObject, ["a", 10, 20]],
        [OPS.paintFormXObjectBegin, [[0.5, 0, 0, 0.5, 0, 0], [0, 0, 1, 1]]], // the form's matrix is not applied
        [OPS.paintImageXObject, ["a", 10, 20]],
        [OPS.paintImageMaskXObject, [{ width: 5, height: 5 }]],
        [OPS.paintInlineImageXObject, [{ width: 0, height: 4 }]],
        [OPS.paintInlineImageXObject, [{ height: 4 }]],
        [OPS.paintInlineImageXObject, [null]],
        [OPS.paintInlineImageXObject, "nope"],
        [OPS.paintInlineImageXObject, [{ width: 6, height: 9, kind: 3, data: new Uint8ClampedArray(216) }]],
      ),
    );
    expect(placements.map(({ objId, pixelWidth, pixelHeight, drawWidthPt, drawHeightPt }) => ({ objId, pixelWidth, pixelHeight, drawWidthPt, drawHeightPt }))).toEqual([
      placement("a", 10, 20, 2, 3),
      placement("a", 10, 20, 2, 3),
      placement("__inline_13", 6, 9, 2, 3),
    ]);
  });

  it("finds nothing on a page without image paintings", () => {
    expect(collectImagePlacements(list([OPS.save, null], [OPS.constructPath, [[], [], null]], [OPS.restore, null]))).toEqual([]);
    expect(chooseLabelImage([])).toBeUndefined();
  });
});

describe("chooseLabelImage", () => {
  it.each([
    ["label-sized beats a larger label-shaped image", [placement("shaped", 1200, 1800, 144, 216), placement("sized", 800, 1200, 288, 432)], "sized"],
    ["equal areas: the first painted", [placement("first", 800, 1200, 288, 432), placement("second", 1200, 800, 432, 288)], "first"],
    ["label-shaped beats a larger odd image", [placement("big", 3000, 1000, 100, 100), placement("shaped", 200, 300, 150, 225)], "shaped"],
    ["a label-shaped image a little under 2 × 3 inches", [placement("shaped", 200, 300, 140.4, 208.8)], "shaped"],
    ["a label-shaped image drawn over the whole sheet, as a scan", [placement("scan", 1654, 2339, 595.28, 841.89)], "scan"],
    ["a 2:3 logo drawn 0.6 × 0.9 inches: none", [placement("logo", 200, 300, 43.2, 64.8)], undefined],
    ["a 2:3 picture drawn 1.8 × 2.7 inches: none", [placement("picture", 400, 600, 129.6, 194.4)], undefined],
    ["a lone small logo: none", [placement("logo", 30, 10, 9, 3)], undefined],
    ["logo, barcode strip, watermark, rule and QR images only: none", [
      placement("logo", 591, 159, 110, 30), placement("barcode", 165, 1, 140, 45), placement("watermark", 653, 628, 420, 404),
      placement("rule", 2209, 1, 376, 0.75), placement("qr", 200, 200, 70, 70),
    ], undefined],
  ])("%s", (_, placements, expected) => {
    const given = [...placements];
    expect(chooseLabelImage(placements)?.objId).toBe(expected);
    expect(placements).toEqual(given);
  });
});
