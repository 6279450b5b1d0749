import { getDocument } from "pdfjs-dist";
import { beforeAll, describe, expect, it } from "vitest";
import { cropWhitespace, findInkCrop, findLabelCrops, fitToLabel, renderCropOnLabel, renderPage, rotateToPortrait } from "./finish";
import { configurePdfEngine } from "../pdfEngine";
import {
  expressWithWaybillPdf, fourUpSheetPdf, labelSizedFormsPdf, postageStampPdf, quarterSheetLabelPdf, rotatedHalfPagePdf,
  volumeLabelSheetPdf,
} from "../testing/carrierPdfs";
import { canvasOf, isDark, isWhite, pixelAt } from "../testing/canvasProbe";
import { letter, vectorLabelPdf } from "../testing/testPdfs";
import { watchWorkers } from "../testing/workerWatch";
import { endSpareSearchWorker } from "../search/labelSearch";

beforeAll(() => configurePdfEngine());

const black = (width: number, height: number) => canvasOf(width, height, (c) => {
  c.fillStyle = "#000";
  c.fillRect(0, 0, width, height);
});

describe("cropWhitespace", () => {
  it("cuts a single ink pixel out with an 8-pixel margin", () => {
    const input = canvasOf(200, 100, (c) => {
      c.fillStyle = "#000";
      c.fillRect(50, 60, 1, 1);
    });
    const cropped = cropWhitespace(input);
    expect([cropped.width, cropped.height]).toEqual([17, 17]);
    expect(isDark(pixelAt(cropped, 8, 8))).toBe(true);
    expect(isWhite(pixelAt(cropped, 7, 8))).toBe(true);
  });

  it("returns an all-white raster itself", () => {
    const input = canvasOf(30, 20);
    expect(cropWhitespace(input)).toBe(input);
  });

  it("clamps the margin when ink touches every edge", () => {
    const input = canvasOf(40, 30, (c) => {
      c.fillStyle = "#000";
      c.fillRect(0, 0, 1, 1);
      c.fillRect(39, 29, 1, 1);
    });
    const cropped = cropWhitespace(input);
    expect(cropped).not.toBe(input);
    expect([cropped.width, cropped.height]).toEqual([40, 30]);
  });

  it("treats transparent pixels as paper and puts the crop on white", () => {
    const input = document.createElement("canvas");
    input.width = 60;
    input.height = 60;
    const context = input.getContext("2d")!;
    context.fillStyle = "#00f";
    context.fillRect(30, 30, 1, 1); // the rest stays transparent black
    const cropped = cropWhitespace(input);
    expect([cropped.width, cropped.height]).toEqual([17, 17]);
    expect(pixelAt(cropped, 0, 0)).toEqual([255, 255, 255, 255]);
  });
});

describe("rotateToPortrait and fitToLabel", () => {
  it("turns a landscape raster a quarter turn clockwise", () => {
    const input = canvasOf(1800, 1200, (c) => {
      c.fillStyle = "#f00";
      c.fillRect(0, 0, 100, 100); // top-left of the input …
    });
    const turned = rotateToPortrait(input);
    expect([turned.width, turned.height]).toEqual([1200, 1800]);
    expect(pixelAt(turned, 1150, 50)).toEqual([255, 0, 0, 255]); // … ends up top-right
    expect(pixelAt(turned, 50, 50)).toEqual([255, 255, 255, 255]);

    const fitted = fitToLabel(input);
    expect([fitted.width, fitted.height]).toEqual([1200, 1800]);
    expect(pixelAt(fitted, 1150, 50)).toEqual([255, 0, 0, 255]);
  });

  it("never turns a square or portrait raster", () => {
    const square = canvasOf(50, 50);
    expect(rotateToPortrait(square)).toBe(square);
  });

  it("fits a square at full width, centred, with white bands above and below", () => {
    const fitted = fitToLabel(black(17, 17)); // 1200 × 1200 at (0, 300)
    expect(isWhite(pixelAt(fitted, 600, 296))).toBe(true);
    expect(isDark(pixelAt(fitted, 600, 303))).toBe(true);
    expect(isDark(pixelAt(fitted, 600, 1496))).toBe(true);
    expect(isWhite(pixelAt(fitted, 600, 1503))).toBe(true);
    expect(isDark(pixelAt(fitted, 1, 900))).toBe(true);
    expect(isDark(pixelAt(fitted, 1198, 900))).toBe(true);
  });

  it("enlarges a small 2:3 raster to fill the whole label", () => {
    const fitted = fitToLabel(black(300, 450));
    for (const [x, y] of [[1, 1], [1198, 1], [1, 1798], [1198, 1798]]) expect(isDark(pixelAt(fitted, x, y))).toBe(true);
  });

  it("fits an all-white raster whole", () => {
    const white = canvasOf(300, 200);
    const fitted = fitToLabel(cropWhitespace(white));
    expect([fitted.width, fitted.height]).toEqual([1200, 1800]);
  });
});

describe("renderCropOnLabel", () => {
  // Grey means of 20 × 20 blocks: what the label shows, without the fine edges that differ between
  // a render enlarged afterwards and one made at the label's size.
  const blocks = (canvas: HTMLCanvasElement) => {
    const { data } = canvas.getContext("2d")!.getImageData(0, 0, 1200, 1800);
    const means = new Float64Array(60 * 90);
    for (let y = 0; y < 1800; y++) {
      for (let x = 0; x < 1200; x++) means[Math.floor(y / 20) * 60 + Math.floor(x / 20)] += data[(y * 1200 + x) * 4 + 1] / 400;
    }
    return means;
  };

  it.each([
    ["a portrait crop of a portrait page", quarterSheetLabelPdf],
    ["a landscape crop, turned", fourUpSheetPdf],
    ["a page turned by /Rotate 90", rotatedHalfPagePdf],
    ["a landscape crop of a page turned by /Rotate 90", async () => ({ bytes: await vectorLabelPdf({ size: letter, rotate: 90 }) })],
  ])("puts %s where cropping, turning and fitting the first render would", async (_, make) => {
    const task = getDocument({ data: (await make()).bytes });
    try {
      const page = await (await task.promise).getPage(1);
      const first = await renderPage(page, 2);
      const resampled = blocks(fitToLabel(cropWhitespace(first)));
      const direct = blocks(await renderCropOnLabel(page, 2, findInkCrop(first)!));
      // Right: a mean difference under 2 grey levels; off by one block (20 px) it is above 10.
      const difference = direct.reduce((sum, value, i) => sum + Math.abs(value - resampled[i]), 0) / direct.length;
      expect(difference).toBeLessThan(3);
    } finally {
      await task.destroy();
    }
  });
});

describe("findLabelCrops", () => {
  it.each([
    ["a label alone on A4", quarterSheetLabelPdf],
    ["a label alone on a page turned by /Rotate 90", rotatedHalfPagePdf],
    ["two copies, neither label-sized", expressWithWaybillPdf],
    ["18 small labels", volumeLabelSheetPdf],
    ["label-sized blocks without a barcode", labelSizedFormsPdf],
    ["a stamp and an address", postageStampPdf],
  ])("crops %s exactly as the whole-ink crop does", async (_, make) => {
    const task = getDocument({ data: (await make()).bytes });
    try {
      const render = await renderPage(await (await task.promise).getPage(1), 2);
      expect((await findLabelCrops(render, 144)).crops).toEqual([findInkCrop(render)]);
    } finally {
      await task.destroy();
    }
  });

  it("finds no crop on a blank page", async () => {
    expect(await findLabelCrops(canvasOf(1191, 1684), 144)).toEqual({ crops: [] });
  });

  it("keeps the search's worker for the next search, and ends it when called off, rejecting", async () => {
    endSpareSearchWorker();
    const { started, ended, stop } = watchWorkers();
    try {
      await findLabelCrops(canvasOf(1191, 1684), 144);
      await findLabelCrops(canvasOf(1191, 1684), 144);
      expect([started.length, ended.size]).toEqual([1, 0]);
      const called = new AbortController();
      const search = findLabelCrops(canvasOf(1191, 1684), 144, called.signal);
      called.abort(new Error("called off"));
      await expect(search).rejects.toThrow("called off");
      expect([started.length, ended.size]).toEqual([1, 1]);
    } finally {
      stop();
    }
  });
});
