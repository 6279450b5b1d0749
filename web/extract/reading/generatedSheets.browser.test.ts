// Sheets nobody here has seen, made at random from fixed seeds: the block search on the render of
// each of 40 (each label's crop holding its codes and its address), and the whole extraction of
// sheets whose labels stand apart, with every code read back from the 203 dpi print image. Each
// label must print on a page of its own, a stamp sheet whole, and no page may hold nothing but
// decoration. SHEETS=N SEED=S runs N sheets of the second from seed S; fast-check shrinks a
// failing sheet to a small one, which then joins the table below.
import fc from "fast-check";
import { getDocument } from "pdfjs-dist";
import { beforeAll, describe, expect, inject, it } from "vitest";
import { extractLabel } from "./extractLabel";
import { renderPage } from "../finish/finish";
import { labelCropsOf } from "../search/labelCrops";
import { configurePdfEngine } from "../pdfEngine";
import { readBarcodes } from "../testing/barcodeReader";
import { canvasFromUrl } from "../testing/canvasProbe";
import { apartSheetSpec, cropHolds, cropInPoints, faultsOf, generateSheet, type GeneratedSheet, realLabelSheetSpec, type SheetSpec, sheetSpec } from "../testing/generatedSheets";

declare module "vitest" {
  export interface ProvidedContext {
    sheets: number;
    sheetSeed: number;
  }
}

beforeAll(() => configurePdfEngine());

const extra = inject("sheets");
const runs = (fixed: number) => ({ seed: extra ? inject("sheetSeed") : 20261216, numRuns: extra || fixed, endOnFailure: true });
const describeSheet = (sheet: GeneratedSheet) => JSON.stringify(sheet.spec);

/** The block search on the sheet's render at 144 dpi, as extraction runs it: each crop, in points. */
async function searchedPages(sheet: GeneratedSheet) {
  const task = getDocument({ data: sheet.bytes.slice() });
  try {
    const render = await renderPage(await (await task.promise).getPage(1), 2);
    const { data } = render.getContext("2d")!.getImageData(0, 0, render.width, render.height);
    const { crops, whole } = labelCropsOf(data, render.width, render.height, 144);
    const boxes = crops.map(cropInPoints);
    return { whole, boxes, pages: boxes.map(cropHolds) };
  } finally {
    await task.destroy();
  }
}

/** The whole extraction: the codes read from each page's 203 dpi print image. */
async function printedPages(sheet: GeneratedSheet) {
  const result = await extractLabel(new File([sheet.bytes as BlobPart], "sheet.pdf", { type: "application/pdf" }));
  if (!result.ok) throw new Error(result.reason);
  const pages = [];
  for (const url of await result.candidate.printImages) {
    const dots = await canvasFromUrl(url);
    const read = readBarcodes(dots.getContext("2d")!.getImageData(0, 0, dots.width, dots.height).data, dots.width, dots.height);
    pages.push(({ barcode }: { barcode: { symbology: string; text: string } }) =>
      read.some((code) => code.symbology === barcode.symbology && code.text === barcode.text));
  }
  return { pages, result };
}

// Sheets a failing run found (or shrank to), kept so that they never fail again.
const a6: [number, number] = [105 / 25.4, 148 / 25.4];
const regressions: [string, SheetSpec][] = [
  ["an unframed 4 × 6 label on A4 landscape whose QR code stands 0.22 inch above its PDF417, its address 3.5 inches above, logos under its codes", {
    paper: "A4", landscape: true, stamps: 0, alike: true, gapIn: 0.4, rowGapIn: 0, extras: ["logo", "receipt", "logo"], cropMarks: true, serial: 181,
    labels: [
      { size: [4, 6], turned: false, framed: false, codes: ["code128", "qrcode", "pdf417"] },
      { size: a6, turned: true, framed: true, codes: ["qrcode", "pdf417", "code128"] },
      { size: [3.7, 6], turned: false, framed: false, codes: ["code128"] },
      { size: [4, 6], turned: true, framed: false, codes: ["qrcode", "code128", "pdf417"] },
    ],
  }],
  ["six labels on Letter, a Data Matrix beside a Code 128 on a turned 2.4 × 3 inch label", {
    paper: "Letter", landscape: false, stamps: 0, alike: true, gapIn: 0.9, rowGapIn: 2, extras: [], cropMarks: false, serial: 4615,
    labels: [
      { size: [2.4, 5.2], turned: false, framed: false, codes: ["code128", "qrcode", "pdf417"] },
      { size: [2.1, 3], turned: false, framed: true, codes: ["code128", "qrcode", "datamatrix"] },
      { size: [2.4, 3], turned: true, framed: false, codes: ["code128", "datamatrix"] },
      { size: [3.8, 4.56], turned: false, framed: false, codes: ["datamatrix", "code128"] },
      { size: [4, 6], turned: false, framed: false, codes: ["code128"] },
      { size: [2.7, 5.2], turned: true, framed: true, codes: ["pdf417", "datamatrix", "code128"] },
    ],
  }],
  ["turned A6 labels and a packing slip on Letter landscape, a Data Matrix by a Code 128", {
    paper: "Letter", landscape: true, stamps: 0, alike: false, gapIn: 1.5, rowGapIn: 2.7, extras: ["slip"], cropMarks: false, serial: 6102,
    labels: [
      { size: a6, turned: true, framed: false, codes: ["code128", "datamatrix"] },
      { size: a6, turned: true, framed: true, codes: ["pdf417", "datamatrix", "qrcode"] },
      { size: a6, turned: true, framed: false, codes: ["qrcode"] },
      { size: [3.1, 4.8], turned: true, framed: false, codes: ["code128"] },
      { size: [2.9, 3.48], turned: true, framed: true, codes: ["pdf417", "datamatrix"] },
    ],
  }],
  ["A6 labels on Letter whose QR code has modules of 5.6 dots", {
    paper: "Letter", landscape: false, stamps: 0, alike: true, gapIn: 1.5, rowGapIn: 2.8, extras: [], cropMarks: false, serial: 1351,
    labels: [
      { size: a6, turned: false, framed: false, codes: ["qrcode", "datamatrix", "code128"] },
      { size: a6, turned: false, framed: true, codes: ["qrcode", "datamatrix", "code128"] },
      { size: [3.1, 5.7], turned: false, framed: false, codes: ["pdf417", "qrcode", "datamatrix"] },
      { size: [3.7, 4.44], turned: true, framed: false, codes: ["code128", "pdf417", "qrcode"] },
    ],
  }],
  ["an unframed label under its heading 0.12 inch above the address, by a dashed line to the next", {
    paper: "A4", landscape: false, stamps: 0, alike: false, gapIn: 0.3, rowGapIn: 0, extras: ["table", "logo", "logo"], cropMarks: false, serial: 72,
    labels: [
      { size: [3.8, 5.3], turned: false, framed: false, codes: ["qrcode", "code128"] },
      { size: [3.5, 5.6], turned: false, framed: false, codes: ["qrcode"] },
      { size: [3.9, 4.68], turned: false, framed: false, codes: ["qrcode", "code128"] },
    ],
  }],
  ["a turned unframed A6 label, its address's lines close together and its code 4 inches away, and two logos", {
    paper: "A4", landscape: false, stamps: 0, alike: false, gapIn: 0, rowGapIn: 1.5, extras: ["logo", "logo"], cropMarks: true, serial: 2143,
    labels: [{ size: a6, turned: true, framed: false, codes: ["datamatrix"] }],
  }],
  ["an unframed label on A4, its QR code far under its address and over a ruled table whose gutters alternate in width", {
    paper: "A4", landscape: false, stamps: 0, alike: false, gapIn: 1.5, rowGapIn: 2.4, extras: ["table"], cropMarks: false, serial: 9286,
    labels: [{ size: [3, 5.1], turned: false, framed: false, codes: ["qrcode"] }],
  }],
  ["an unframed A6 label on Letter whose Data Matrix stands 0.1 inch above its PDF417, a gutter of the whole sheet between them, instructions below", {
    paper: "Letter", landscape: false, stamps: 0, alike: true, gapIn: 0, rowGapIn: 1.1, extras: ["instructions"], cropMarks: false, serial: 4146,
    labels: [
      { size: [2.5, 3.9], turned: true, framed: false, codes: ["qrcode", "pdf417"] },
      { size: a6, turned: false, framed: false, codes: ["code128", "datamatrix", "pdf417"] },
    ],
  }],
  ["four labels on A4, the unframed second one's Code 128 under the framed first one's bottom, past a gutter across the sheet", {
    paper: "A4", landscape: false, stamps: 0, alike: false, gapIn: 0, rowGapIn: 0, extras: [], cropMarks: false, serial: 4378,
    labels: [
      { size: [2.9, 3.48], turned: true, framed: true, codes: ["datamatrix", "qrcode", "pdf417"] },
      { size: [3.7, 5.4], turned: false, framed: false, codes: ["code128"] },
      { size: [3.1, 4.8], turned: false, framed: true, codes: ["pdf417"] },
      { size: [2, 3.5], turned: true, framed: true, codes: ["datamatrix"] },
    ],
  }],
  ["two small unframed labels side by side on Letter, their codes 2.4 inches under their addresses and together label-sized, a turned 4 × 6 label below", {
    paper: "Letter", landscape: false, stamps: 0, alike: false, gapIn: 0.4, rowGapIn: 0.6, extras: [], cropMarks: false, serial: 828,
    labels: [
      { size: [2.5, 4.4], turned: false, framed: false, codes: ["datamatrix", "code128"] },
      { size: [3.9, 4.68], turned: false, framed: false, codes: ["pdf417"] },
      { size: [4, 6], turned: true, framed: false, codes: ["pdf417", "qrcode"] },
    ],
  }],
  ["two turned unframed labels stacked 0.4 inch apart on A4 landscape, together A6-sized, a turned A6 label beyond a cut line", {
    paper: "A4", landscape: true, stamps: 0, alike: true, gapIn: 0, rowGapIn: 0.4, extras: [], cropMarks: false, serial: 13,
    labels: [
      { size: [2.3, 3.9], turned: true, framed: false, codes: ["datamatrix", "code128"] },
      { size: a6, turned: true, framed: false, codes: ["pdf417"] },
      { size: [3, 4.2], turned: true, framed: false, codes: ["qrcode"] },
    ],
  }],
  ["framed labels on Letter landscape, a shop's coloured logo set right beside instructions: the logo is no code", {
    paper: "Letter", landscape: true, stamps: 0, alike: false, gapIn: 0, rowGapIn: 0.5, extras: ["logo", "instructions"], cropMarks: true, serial: 832,
    labels: [
      { size: [2.4, 4.7], turned: true, framed: true, codes: ["datamatrix", "pdf417", "qrcode"] },
      { size: [3.5, 4.2], turned: false, framed: true, codes: ["datamatrix", "code128", "qrcode"] },
      { size: [4, 6], turned: false, framed: true, codes: ["pdf417", "qrcode"] },
    ],
  }],
  ["an unframed A6 label beside a framed one on A4, its two codes stacked below the framed label's bottom, a turned A6 label past a cut line", {
    paper: "A4", landscape: false, stamps: 0, alike: false, gapIn: 0, rowGapIn: 0, extras: [], cropMarks: false, serial: 6,
    labels: [
      { size: a6, turned: false, framed: false, codes: ["datamatrix", "pdf417"] },
      { size: [2.2, 3.9], turned: false, framed: true, codes: ["code128", "datamatrix"] },
      { size: a6, turned: true, framed: false, codes: ["pdf417", "code128"] },
    ],
  }],
  ["two turned unframed labels 2.2 inches tall stacked 0.9 inch apart on Letter, each's ink short of 2 × 3 inches, together label-sized", {
    paper: "Letter", landscape: false, stamps: 0, alike: false, gapIn: 0, rowGapIn: 0.9, extras: [], cropMarks: false, serial: 977,
    labels: [
      { size: [2.2, 4.4], turned: true, framed: false, codes: ["code128", "datamatrix", "qrcode"] },
      { size: [2.2, 5.6], turned: true, framed: false, codes: ["datamatrix", "code128", "qrcode"] },
    ],
  }],
  ["an unframed 4 × 6 label on A4 landscape, a QR code at its foot, two linear codes just below it and a logo below those, a framed label beside", {
    paper: "A4", landscape: true, stamps: 0, alike: true, gapIn: 0, rowGapIn: 0.7, extras: ["logo"], cropMarks: false, serial: 9,
    labels: [
      { size: [4, 6], turned: false, framed: false, codes: ["code128", "qrcode", "pdf417"] },
      { size: [3.1, 3.8], turned: true, framed: true, codes: ["qrcode", "pdf417"] },
    ],
  }],
  ["a 4 × 6 label on A4 landscape whose Code 128 lies under its PDF417 at the page's foot", {
    paper: "A4", landscape: true, stamps: 0, alike: false, gapIn: 0.7, rowGapIn: 2.4, extras: ["logo"], cropMarks: false, serial: 9994,
    labels: [
      { size: [4, 6], turned: false, framed: false, codes: ["code128", "pdf417"] },
      { size: [3.8, 4.56], turned: true, framed: false, codes: ["qrcode"] },
      { size: [3.6, 4.32], turned: true, framed: false, codes: ["code128"] },
    ],
  }],
  ["a turned unframed label on Letter, its codes 4 inches from its text, a logo under each code", {
    paper: "Letter", landscape: false, stamps: 0, alike: true, gapIn: 1.2, rowGapIn: 1.3, extras: ["logo", "logo", "logo"], cropMarks: false, serial: 0,
    labels: [{ size: [3.9, 5.6], turned: true, framed: false, codes: ["code128", "qrcode", "pdf417"] }],
  }],
  ["three unframed labels touching on Letter, the turned one's codes under a level cut line and set corner to corner with a logo", {
    paper: "Letter", landscape: false, stamps: 0, alike: false, gapIn: 0, rowGapIn: 0, extras: ["logo", "receipt"], cropMarks: false, serial: 8743,
    labels: [
      { size: [2.6, 3.2], turned: false, framed: false, codes: ["pdf417", "qrcode", "code128"] },
      { size: a6, turned: false, framed: false, codes: ["datamatrix"] },
      { size: [3.3, 5.1], turned: true, framed: false, codes: ["code128", "qrcode"] },
    ],
  }],
  ["a turned unframed label on A4, its ink 1.8 inches tall, under 1/4 inch above a framed label, a receipt below its codes", {
    paper: "A4", landscape: false, stamps: 0, alike: true, gapIn: 1.5, rowGapIn: 0, extras: ["receipt"], cropMarks: false, serial: 863,
    labels: [
      { size: [2.1, 5.6], turned: true, framed: false, codes: ["code128", "qrcode", "pdf417"] },
      { size: [4, 6], turned: false, framed: true, codes: ["code128", "pdf417"] },
    ],
  }],
  ["two unframed labels 0.5 inch apart on A4 landscape, a QR code beside a Data Matrix that reads only with more paper round it", {
    paper: "A4", landscape: true, stamps: 0, alike: false, gapIn: 0.5, rowGapIn: 1.2, extras: [], cropMarks: false, serial: 2284,
    labels: [
      { size: a6, turned: false, framed: false, codes: ["datamatrix", "pdf417", "code128"] },
      { size: [3.7, 4.8], turned: false, framed: false, codes: ["datamatrix", "code128", "qrcode"] },
    ],
  }],
  ["a framed 4 × 6 label on A4 whose QR code, modules of 5.6 dots, stands near the frame", {
    paper: "A4", landscape: false, stamps: 0, alike: true, gapIn: 0.5, rowGapIn: 2.2, extras: ["logo"], cropMarks: false, serial: 9605,
    labels: [
      { size: [4, 6], turned: false, framed: true, codes: ["qrcode", "pdf417", "code128"] },
      { size: [2.7, 4.8], turned: true, framed: true, codes: ["qrcode"] },
      { size: [2.8, 4.4], turned: false, framed: true, codes: ["code128", "datamatrix", "qrcode"] },
      { size: [4, 6], turned: true, framed: false, codes: ["code128"] },
      { size: [2.2, 4.6], turned: true, framed: false, codes: ["datamatrix"] },
    ],
  }],
  ["a turned unframed label 1.8 inches tall on Letter, 0.47 inch above an unframed A6 label 4.3 inches from its address to its codes", {
    paper: "Letter", landscape: false, stamps: 0, alike: false, gapIn: 0, rowGapIn: 0.1, extras: ["instructions"], cropMarks: false, serial: 10,
    labels: [
      { size: [2.1, 4.1], turned: true, framed: false, codes: ["datamatrix", "qrcode", "code128"] },
      { size: a6, turned: false, framed: false, codes: ["qrcode", "code128"] },
      { size: a6, turned: true, framed: false, codes: ["pdf417"] },
    ],
  }],
  ["an unframed label on Letter landscape, its Data Matrix 2.5 inches under its address and 0.8 inch over a ruled table, a logo beside", {
    paper: "Letter", landscape: true, stamps: 0, alike: false, gapIn: 0.2, rowGapIn: 0, extras: ["table", "logo", "instructions"], cropMarks: true, serial: 4721,
    labels: [
      { size: [3.1, 3.7199999999999998], turned: true, framed: true, codes: ["pdf417"] },
      { size: [3.4, 4.08], turned: false, framed: false, codes: ["datamatrix"] },
    ],
  }],
  ["a turned unframed 2 × 5.5 inch label on A4 landscape, its codes 0.2 inch from a small framed label past a short dashed line, its address 3 inches from them", {
    paper: "A4", landscape: true, stamps: 0, alike: true, gapIn: 0, rowGapIn: 0.2, extras: ["slip", "logo"], cropMarks: false, serial: 3683,
    labels: [
      { size: [2, 5.5], turned: true, framed: false, codes: ["datamatrix", "qrcode", "code128"] },
      { size: [2.1, 3.8], turned: false, framed: true, codes: ["code128"] },
    ],
  }],
  ["two unframed 3.2 × 4.9 inch labels side by side on A4, their inks 0.58 inch apart, addresses in line and codes in line", {
    paper: "A4", landscape: false, stamps: 0, alike: true, gapIn: 0.3, rowGapIn: 0, extras: ["slip", "instructions", "table"], cropMarks: true, serial: 9,
    labels: [
      { size: [3.2, 4.9], turned: false, framed: false, codes: ["datamatrix", "qrcode", "code128"] },
      { size: a6, turned: false, framed: false, codes: ["datamatrix", "pdf417"] },
      { size: a6, turned: true, framed: false, codes: ["datamatrix", "code128"] },
      { size: [3.7, 4.44], turned: true, framed: true, codes: ["datamatrix"] },
    ],
  }],
];

describe("generated sheets", () => {
  // The block search does not yet part every layout the generator makes (see the sheets bench): on
  // these 40 sheets from the whole range it parts every one, and never runs out of work.
  it("the block search gives each label of 40 generated sheets a crop of its own, holding its codes and its address, and always finishes", async () => {
    const specs = fc.sample(sheetSpec, { seed: 20261216, numRuns: 40 });
    const wrong: string[] = [];
    for (const spec of specs) {
      const sheet = await generateSheet(spec);
      const { pages, boxes, whole } = await searchedPages(sheet);
      expect(whole, describeSheet(sheet)).not.toBe("too busy");
      if (faultsOf(sheet, pages, boxes).length) wrong.push(describeSheet(sheet));
    }
    expect(wrong).toEqual([]);
  }, 600_000);

  // Measured real labels in place of about half of the generator's own.
  it("the block search gives each label of 30 generated sheets with measured real labels a crop of its own, holding its codes and all its text, and always finishes", async () => {
    const specs = fc.sample(realLabelSheetSpec(), { seed: 20261216, numRuns: 30 });
    for (const spec of specs) {
      const sheet = await generateSheet(spec);
      const { pages, boxes, whole } = await searchedPages(sheet);
      expect(whole, describeSheet(sheet)).not.toBe("too busy");
      expect(faultsOf(sheet, pages, boxes), describeSheet(sheet)).toEqual([]);
    }
  }, 600_000);

  // Sheets with measured labels a run split, kept so that they never split again.
  it.each<[string, SheetSpec]>([
    ["a measured express label turned on Letter, its two parts 0.47 inch apart, a framed label 1/6 inch under its foot", {
      paper: "Letter", landscape: false, stamps: 0, alike: true, gapIn: 0.3, rowGapIn: 0, extras: ["receipt"], cropMarks: true, serial: 2,
      labels: [
        { size: [5.944444444444445, 3.9527777777777775], turned: true, framed: false, codes: ["pdf417"], template: 17 },
        { size: [3.350454545454546, 6.3], turned: true, framed: false, codes: ["datamatrix"], template: 28 },
        { size: [2.6861111111111113, 2.213888888888889], turned: false, framed: true, codes: ["qrcode", "datamatrix"], template: 37 },
        { size: [3.4208333333333334, 3.4597222222222226], turned: true, framed: true, codes: ["datamatrix", "code128"], template: 14 },
        { size: [4, 6], turned: false, framed: true, codes: ["pdf417"] },
        { size: [4, 6], turned: true, framed: true, codes: ["pdf417", "qrcode"] },
      ],
    }],
    ["a measured label on Letter landscape, crop marks at its corners, its two parts 0.28 inch apart", {
      paper: "Letter", landscape: true, stamps: 0, alike: false, gapIn: 0.9, rowGapIn: 3, extras: ["logo", "logo"], cropMarks: true, serial: 8737,
      labels: [
        { size: [5.6305555555555555, 3.9069444444444437], turned: false, framed: false, codes: ["code128", "pdf417", "datamatrix"], template: 29 },
        { size: [3.952777777777778, 5.873611111111112], turned: false, framed: true, codes: ["qrcode", "datamatrix"], template: 26 },
        { size: [4, 6], turned: false, framed: false, codes: ["pdf417", "code128"] },
      ],
    }],
    ["a measured label turned on Letter landscape, its two coded parts 0.36 inch apart, instructions beside its upper part", {
      paper: "Letter", landscape: true, stamps: 0, alike: true, gapIn: 0, rowGapIn: 0.2, extras: ["instructions", "logo", "receipt"], cropMarks: false, serial: 2161,
      labels: [{ size: [5.6305555555555555, 3.9069444444444437], turned: true, framed: false, codes: ["qrcode", "pdf417", "datamatrix"], template: 29 }],
    }],
    ["a measured label on Letter landscape, its last code column 0.4 inch from the rest and 0.56 inch from instructions at its top", {
      paper: "Letter", landscape: true, stamps: 0, alike: true, gapIn: 0, rowGapIn: 2.3, extras: ["instructions"], cropMarks: true, serial: 9990,
      labels: [{ size: [6.3, 3.1909090909090905], turned: false, framed: false, codes: ["code128", "pdf417"], template: 1 }],
    }],
    ["a turned unframed label on Letter landscape under a framed one, its PDF417 and Code 128 0.2 inch from its QR code and 1.2 inches from instructions", {
      paper: "Letter", landscape: true, stamps: 0, alike: false, gapIn: 1.2, rowGapIn: 0, extras: ["instructions", "slip", "instructions"], cropMarks: true, serial: 7212,
      labels: [
        { size: [5.279166666666667, 3.5666666666666678], turned: true, framed: true, codes: ["pdf417"], template: 20 },
        { size: [6.299394289010673, 4.2], turned: false, framed: true, codes: ["qrcode", "datamatrix"], template: 30 },
        { size: [3.8333333333333335, 4.445833333333334], turned: false, framed: false, codes: ["code128", "datamatrix", "pdf417"], template: 34 },
        { size: [4.125394736842106, 6.3], turned: true, framed: true, codes: ["qrcode", "code128", "datamatrix"], template: 38 },
        { size: [2.4, 5.2], turned: true, framed: false, codes: ["qrcode", "code128", "pdf417"] },
      ],
    }],
    ["a measured label on A4 landscape, its last column (a text line and a code) 0.2 inch from the rest and 0.7 inch from a logo and a receipt", {
      paper: "A4", landscape: true, stamps: 0, alike: false, gapIn: 0, rowGapIn: 0, extras: ["logo", "receipt"], cropMarks: true, serial: 4881,
      labels: [
        { size: [3.7861111111111105, 3.633333333333333], turned: true, framed: true, codes: ["pdf417"], template: 23 },
        { size: [3.5, 4.3], turned: true, framed: true, codes: ["code128", "qrcode"] },
        { size: [6.299394289010673, 4.2], turned: false, framed: true, codes: ["pdf417", "qrcode"], template: 30 },
        { size: [5.734722222222222, 3.693055555555555], turned: false, framed: false, codes: ["code128", "qrcode"], template: 36 },
        { size: [4, 6], turned: false, framed: true, codes: ["datamatrix", "qrcode", "code128"] },
      ],
    }],
    ["a framed measured label turned on A4, its large Code 128 on its side 0.08 inch inside the frame", {
      paper: "A4", landscape: false, stamps: 0, alike: true, gapIn: 0, rowGapIn: 0.5, extras: ["logo"], cropMarks: true, serial: 6814,
      labels: [
        { size: [4.2, 5.4251561106155215], turned: true, framed: true, codes: ["datamatrix", "code128", "pdf417"], template: 6 },
        { size: [4, 6], turned: false, framed: false, codes: ["pdf417"] },
        { size: [3.952777777777778, 5.873611111111112], turned: true, framed: true, codes: ["qrcode", "code128", "datamatrix"], template: 26 },
        { size: [3.6, 5.9], turned: false, framed: false, codes: ["pdf417", "qrcode", "code128"] },
        { size: [3.7861111111111105, 3.633333333333333], turned: false, framed: true, codes: ["code128"], template: 23 },
      ],
    }],
    ["a measured label on Letter, its code part 0.2 inch under a section left out and 0.43 inch above a table, logos above and below", {
      paper: "Letter", landscape: false, stamps: 0, alike: true, gapIn: 1.5, rowGapIn: 0, extras: ["logo", "table", "logo"], cropMarks: true, serial: 3447,
      labels: [{ size: [3.9069444444444437, 5.6305555555555555], turned: false, framed: false, codes: ["qrcode", "datamatrix"], template: 32 }],
    }],
  ])("no label split or dropped: %s", async (_, spec) => {
    const sheet = await generateSheet(spec);
    const { pages, boxes } = await searchedPages(sheet);
    expect(faultsOf(sheet, pages, boxes).filter((fault) => fault === "label split" || fault === "label dropped")).toEqual([]);
  });

  // Sheets with measured labels whose label once lost part of itself, or the sheet printed whole, kept so that each label prints whole.
  it.each<[string, SheetSpec]>([
    ["six labels on A4, two small unframed ones stacked 0.58 inch apart in a column 1.9 inches wide", {
      paper: "A4", landscape: false, stamps: 0, alike: true, gapIn: 0, rowGapIn: 0.2, extras: [], cropMarks: true, serial: 2,
      labels: [
        { size: [2.1, 3.2], turned: false, framed: false, codes: ["datamatrix", "pdf417"] },
        { size: [3.6, 4.32], turned: true, framed: true, codes: ["datamatrix", "code128", "qrcode"] },
        { size: [2.3, 5.7], turned: false, framed: false, codes: ["datamatrix"] },
        { size: [4, 6], turned: true, framed: true, codes: ["datamatrix", "qrcode"] },
        { size: [4, 6], turned: false, framed: true, codes: ["code128", "pdf417", "datamatrix"] },
        { size: [3.1, 5.8], turned: false, framed: false, codes: ["qrcode", "pdf417"] },
      ],
    }],
    ["a measured label turned on A4 landscape, a solid dark block between its codes, a framed label beside it", {
      paper: "A4", landscape: true, stamps: 0, alike: false, gapIn: 1.1, rowGapIn: 0, extras: ["slip", "slip"], cropMarks: true, serial: 4255,
      labels: [
        { size: [2.9, 3.8], turned: true, framed: true, codes: ["pdf417"] },
        { size: [6.207611336032389, 4.2], turned: true, framed: false, codes: ["code128", "qrcode"], template: 7 },
      ],
    }],
    ["a measured label on Letter, its two-line heading 1 inch above its code and 0.2 inch under a framed label", {
      paper: "Letter", landscape: false, stamps: 0, alike: false, gapIn: 0.4, rowGapIn: 0.1, extras: [], cropMarks: false, serial: 4415,
      labels: [
        { size: [2.1, 4.2], turned: true, framed: true, codes: ["qrcode", "code128"] },
        { size: [4.2, 5.4251561106155215], turned: false, framed: false, codes: ["qrcode", "datamatrix"], template: 6 },
        { size: a6, turned: false, framed: true, codes: ["code128"] },
        { size: [6.207611336032389, 4.2], turned: true, framed: false, codes: ["pdf417", "code128", "qrcode"], template: 7 },
        { size: [6.3, 3.1909090909090905], turned: false, framed: false, codes: ["qrcode", "code128"], template: 1 },
        { size: [4, 6], turned: true, framed: false, codes: ["datamatrix", "code128", "qrcode"] },
      ],
    }],
    ["two copies of a measured label side by side on Letter landscape, parted by a dashed line, their headings 0.7 inch above their codes", {
      paper: "Letter", landscape: true, stamps: 0, alike: true, gapIn: 0, rowGapIn: 3, extras: ["slip"], cropMarks: false, serial: 2652,
      labels: [
        { size: [4.2, 5.4251561106155215], turned: false, framed: false, codes: ["code128", "pdf417", "qrcode"], template: 6 },
        { size: [2.3, 3.7], turned: false, framed: false, codes: ["pdf417"] },
        { size: [2.5, 3.8], turned: true, framed: false, codes: ["pdf417", "qrcode", "datamatrix"] },
        { size: [5.6305555555555555, 3.9069444444444437], turned: true, framed: false, codes: ["pdf417"], template: 29 },
        { size: [3.4208333333333334, 2.706944444444444], turned: true, framed: false, codes: ["qrcode", "datamatrix"], template: 12 },
        { size: [2.7, 4.4], turned: false, framed: true, codes: ["pdf417", "code128", "qrcode"] },
      ],
    }],
    ["a measured label on Letter landscape, its heading 0.45 inch above the rest and a hair from a dashed line, a framed label past the line", {
      paper: "Letter", landscape: true, stamps: 0, alike: false, gapIn: 0, rowGapIn: 0.1, extras: [], cropMarks: false, serial: 3170,
      labels: [
        { size: [3.8333333333333335, 4.445833333333334], turned: false, framed: false, codes: ["datamatrix"], template: 34 },
        { size: [4, 6], turned: false, framed: true, codes: ["code128", "pdf417"] },
      ],
    }],
    ["two labels of one measured layout on A4, one turned: its uncoded columns 0.2 inch from its codes, 1.4 inches from the other label", {
      paper: "A4", landscape: false, stamps: 0, alike: true, gapIn: 0.8, rowGapIn: 3, extras: ["instructions", "table", "receipt"], cropMarks: false, serial: 8571,
      labels: [
        { size: [2.5972222222222223, 3.9305555555555554], turned: true, framed: false, codes: ["qrcode", "pdf417", "datamatrix"], template: 31 },
        { size: [2.4, 5], turned: false, framed: false, codes: ["datamatrix", "code128"] },
      ],
    }],
    ["two labels of one measured layout stacked on A4, parted by a dashed line, a framed label beside", {
      paper: "A4", landscape: false, stamps: 0, alike: true, gapIn: 0, rowGapIn: 0.6, extras: ["instructions"], cropMarks: false, serial: 4517,
      labels: [
        { size: [6.13611111111111, 3.952777777777778], turned: false, framed: false, codes: ["pdf417"], template: 22 },
        { size: [6.036437246963563, 4.2], turned: false, framed: false, codes: ["datamatrix"], template: 27 },
        { size: [4.2, 4.843590814196242], turned: false, framed: false, codes: ["code128"], template: 2 },
        { size: [4, 6], turned: true, framed: true, codes: ["datamatrix", "code128", "qrcode"] },
        { size: [3.4, 4.08], turned: false, framed: true, codes: ["datamatrix"] },
        { size: [5.280555555555556, 3.566666666666667], turned: false, framed: true, codes: ["code128"], template: 19 },
      ],
    }],
    ["three labels of one measured layout touching on Letter landscape, one's far text line a hair from a framed one past a dashed line that stops short", {
      paper: "Letter", landscape: true, stamps: 0, alike: true, gapIn: 0, rowGapIn: 0, extras: ["slip", "instructions"], cropMarks: true, serial: 9,
      labels: [
        { size: [3.0402777777777774, 4.627777777777778], turned: false, framed: false, codes: ["pdf417"], template: 8 },
        { size: [3.197308367466355, 6.3], turned: true, framed: true, codes: ["datamatrix"], template: 16 },
        { size: [3.4208333333333334, 3.4597222222222226], turned: true, framed: true, codes: ["qrcode", "code128", "datamatrix"], template: 14 },
        { size: [4, 6], turned: false, framed: false, codes: ["code128", "datamatrix", "qrcode"] },
      ],
    }],
    ["two measured labels stacked on Letter landscape, instructions beside the lower one in the same rows, a boxed line inside it", {
      paper: "Letter", landscape: true, stamps: 0, alike: false, gapIn: 0.9, rowGapIn: 0, extras: ["instructions", "table", "instructions"], cropMarks: true, serial: 4929,
      labels: [
        { size: [3.197308367466355, 6.3], turned: true, framed: false, codes: ["pdf417"], template: 16 },
        { size: [3.8333333333333335, 4.445833333333334], turned: false, framed: false, codes: ["qrcode", "datamatrix"], template: 34 },
        { size: [4.133858267716536, 5.826771653543307], turned: false, framed: true, codes: ["pdf417", "qrcode"] },
      ],
    }],
    ["two copies of a measured label turned on A4 landscape, a dashed line between, the second's text 0.14 inch from the line and 0.7 inch from its large-moduled code", {
      paper: "A4", landscape: true, stamps: 0, alike: true, gapIn: 0, rowGapIn: 1.5, extras: ["table", "instructions"], cropMarks: false, serial: 1920,
      labels: [
        { size: [4.2, 5.4251561106155215], turned: true, framed: false, codes: ["pdf417"], template: 6 },
        { size: [2.6, 4.1], turned: true, framed: false, codes: ["datamatrix"] },
        { size: [4, 6], turned: false, framed: false, codes: ["datamatrix"] },
      ],
    }],
  ])("each label whole: %s", async (_, spec) => {
    const sheet = await generateSheet(spec);
    const { pages, boxes } = await searchedPages(sheet);
    expect(faultsOf(sheet, pages, boxes)).toEqual([]);
  });

  it("on sheets whose labels stand apart, every label prints on a page of its own, whole, and all its codes read from the 203 dpi dots", async () => {
    await fc.assert(
      fc.asyncProperty(apartSheetSpec, async (spec) => {
        const sheet = await generateSheet(spec);
        const { pages } = await printedPages(sheet);
        expect(faultsOf(sheet, pages), describeSheet(sheet)).toEqual([]);
        // The print's codes cannot show an address left off: the crops can.
        const searched = await searchedPages(sheet);
        expect(faultsOf(sheet, searched.pages, searched.boxes), describeSheet(sheet)).toEqual([]);
      }),
      runs(6),
    );
  }, 600_000);

  it.each(regressions)("%s", async (_, spec) => {
    const sheet = await generateSheet(spec);
    expect(faultsOf(sheet, (await printedPages(sheet)).pages)).toEqual([]);
    // Each label's crop holds its address as well as its codes.
    const { pages, boxes } = await searchedPages(sheet);
    expect(faultsOf(sheet, pages, boxes)).toEqual([]);
  });
});
