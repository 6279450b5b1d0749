import { PDFDocument, rgb } from "pdf-lib";
import { getDocument, type PDFPageProxy } from "pdfjs-dist";
import { beforeAll, describe, expect, inject, it, vi } from "vitest";
import { type Barcode, darkRuns, moduleGrid } from "../testing/barcodes";
import { readBarcodes } from "../testing/barcodeReader";
import { fourA6SheetPdf, scannedSheetPdf } from "../testing/carrierPdfs";
import { ccittCodes } from "../testing/ccittLabel";
import type { ExtractionResult } from "../../shared/types";
import { chooseLabelImage, collectImagePlacements } from "../images/drawingScan";
import { blankPage, extractLabel } from "./extractLabel";
import { hostileFile } from "../testing/hostileFixtures";
import { printIntentCode, printIntentPdf, type PrintIntentCase } from "../testing/printIntentPdfs";
import { type DrawnImageCase, drawnCode, drawnImagePdf, storedCode } from "../testing/drawnImagePdfs";
import { cropWhitespace, fitToLabel, renderPage } from "../finish/finish";
import { configurePdfEngine } from "../pdfEngine";
import { endSparePdfWorker } from "../pdfWorkers";
import { endSpareSearchWorker, startSpareSearchWorker } from "../search/labelSearch";
import { placementToCanvas } from "../images/rasterise";
import { canvasFromUrl, canvasOf, isDark, isWhite, pixelAt } from "../testing/canvasProbe";
import { watchWorkers } from "../testing/workerWatch";
import {
  a4, blankPdf, encodedImagePdf, formFieldsLabelPdf, formXObjectPdf, imagesPdf, inlineImagePdf, labelAt, labelOnPageTwoPdf, letter,
  vectorLabelPdf,
} from "../testing/testPdfs";

beforeAll(() => configurePdfEngine());

const pdfFile = (bytes: Uint8Array | string, name = "label.pdf", type = "application/pdf") =>
  new File([bytes as BlobPart], name, { type });
const sampleBytes = async () => new Uint8Array(await (await fetch("/sample-label.pdf")).arrayBuffer());
const framed = { pixels: "gray" as const, width: 400, height: 600, at: labelAt };

async function encodedFromCanvas(type: "image/jpeg" | "image/png", transparent: boolean): Promise<Uint8Array> {
  const canvas = canvasOf(400, 600, (c) => {
    if (transparent) c.clearRect(0, 0, 400, 600);
    c.fillStyle = "#000";
    c.fillRect(40, 60, 320, 480);
    c.clearRect(60, 80, 280, 440);
  });
  const blob = await new Promise<Blob>((done) => canvas.toBlob((b) => done(b!), type, 0.92));
  return new Uint8Array(await blob.arrayBuffer());
}

describe("the sample label", () => {
  it("is found as the embedded image of a Letter landscape page", async () => {
    const result = await extractLabel(pdfFile(await sampleBytes(), "sample-label.pdf"));
    expect(result.ok).toBe(true);
    if (!result.ok) return;
    const { labelPreviewUrl, printImages, ...rest } = result.candidate;
    const printUrls = await printImages;
    expect(rest).toEqual({
      fileName: "sample-label.pdf", pageWidthPt: 792, pageHeightPt: 612, sheetSize: "Letter", parseMethod: "embedded-image", labelCount: 1, printDpi: 203,
    });
    // What prints: one picture of the 203 dpi printer's dots, black or white.
    expect(printUrls).toHaveLength(1);
    const dots = await canvasFromUrl(printUrls[0]);
    expect([dots.width, dots.height]).toEqual([812, 1218]);
    const { data } = dots.getContext("2d")!.getImageData(0, 0, 812, 1218);
    expect(data.every((value, i) => i % 4 === 3 || value === 0 || value === 255)).toBe(true);
    expect(isDark(pixelAt(dots, 9, 609))).toBe(true); // the frame, as on the preview at two thirds
    expect(isWhite(pixelAt(dots, 1, 609))).toBe(true);
    expect(labelPreviewUrl.startsWith("data:image/png;base64,")).toBe(true);

    // Fitted at 75/74 onto 1200 × 1800: white bands about 4 pixels wide on the left and right.
    const label = await canvasFromUrl(labelPreviewUrl);
    expect([label.width, label.height]).toEqual([1200, 1800]);
    for (const y of [0, 500, 1799]) {
      expect(isWhite(pixelAt(label, 2, y))).toBe(true);
      expect(isWhite(pixelAt(label, 1197, y))).toBe(true);
    }
    expect(isDark(pixelAt(label, 14, 900))).toBe(true); // the frame, 8 px in from the crop, scaled and shifted
    expect(isDark(pixelAt(label, 1185, 900))).toBe(true);
  });

  it("goes through the stages with the expected figures", async () => {
    const task = getDocument({ data: await sampleBytes() });
    try {
      const page = await (await task.promise).getPage(1);
      const list = await page.getOperatorList();
      const chosen = chooseLabelImage(collectImagePlacements(list))!;
      expect(chosen).toMatchObject({ pixelWidth: 1200, pixelHeight: 1800, drawWidthPt: 288, drawHeightPt: 432 });
      const image = await placementToCanvas(page, chosen, list);
      expect([image.width, image.height]).toEqual([1200, 1800]);
      const cropped = cropWhitespace(image);
      expect([cropped.width, cropped.height]).toEqual([1176, 1776]);
      for (const [x, y] of [[8, 8], [11, 400], [600, 10], [1167, 1767], [500, 900]]) {
        expect(pixelAt(cropped, x, y)).toEqual(pixelAt(image, x + 12, y + 12));
      }
      expect(fitToLabel(cropped).width).toBe(1200);

      const rendered = await renderPage(page, 2);
      expect([rendered.width, rendered.height]).toEqual([1584, 1224]);
    } finally {
      await task.destroy();
    }
  });
});

type Expected = { method: "embedded-image" | "page-crop"; sheet: "A4" | "Letter"; size: [number, number] } | { reason: string };

const cases: [string, () => Promise<File>, Expected][] = [
  ["Letter portrait, 8-bit grey", async () => pdfFile(await imagesPdf([framed])), { method: "embedded-image", sheet: "Letter", size: [612, 792] }],
  ["A4 portrait, RGB", async () => pdfFile(await imagesPdf([{ ...framed, pixels: "rgb" }], { size: a4 })),
    { method: "embedded-image", sheet: "A4", size: [595.28, 841.89] }],
  ["A4 landscape", async () => pdfFile(await imagesPdf([framed], { size: [841.89, 595.28] })),
    { method: "embedded-image", sheet: "A4", size: [841.89, 595.28] }],
  ["Letter turned by /Rotate 90", async () => pdfFile(await imagesPdf([framed], { rotate: 90 })),
    { method: "embedded-image", sheet: "Letter", size: [792, 612] }],
  ["1-bit image", async () => pdfFile(await imagesPdf([{ ...framed, pixels: "gray1" }])), { method: "embedded-image", sheet: "Letter", size: letter }],
  ["JPEG image", async () => pdfFile(await encodedImagePdf(await encodedFromCanvas("image/jpeg", false), "jpeg")),
    { method: "embedded-image", sheet: "Letter", size: letter }],
  ["PNG with transparency", async () => pdfFile(await encodedImagePdf(await encodedFromCanvas("image/png", true), "png")),
    { method: "embedded-image", sheet: "Letter", size: letter }],
  ["small inline image", async () => pdfFile(await inlineImagePdf()), { method: "embedded-image", sheet: "Letter", size: letter }],
  // The drawing scan takes the image as drawn at 4 × 6 inches, not knowing the form's matrix: the
  // page's render of that box does not show it so, and the render prints instead.
  ["image in a form XObject whose matrix halves it", async () => pdfFile(await formXObjectPdf()),
    { method: "page-crop", sheet: "Letter", size: letter }],
  ["a logo: an image drawn at 4 × 6 inches inside a form at ¼ scale, 1 × 1.5 inches on the page", async () => pdfFile(await formXObjectPdf(0.25)),
    { method: "page-crop", sheet: "Letter", size: letter }],
  // Letter as 2448 × 3168 units of a quarter point each.
  ["Letter in units of ¼ pt, the image drawn at 4 × 6 inches", async () =>
    pdfFile(await imagesPdf([{ ...framed, at: [1152, 1728, 144, 144] }], { size: [2448, 3168], userUnit: 0.25 })),
  { method: "embedded-image", sheet: "Letter", size: letter }],
  ["Letter in units of ¼ pt, the image drawn at 288 × 432 units: 1 × 1.5 inches, a logo", async () =>
    pdfFile(await imagesPdf([{ ...framed, at: [288, 432, 144, 144] }], { size: [2448, 3168], userUnit: 0.25 })),
  { method: "page-crop", sheet: "Letter", size: letter }],
  ["only a logo", async () => pdfFile(await imagesPdf([{ pixels: "gray", width: 60, height: 20, at: [60, 20, 100, 700] }])),
    { method: "page-crop", sheet: "Letter", size: letter }],
  ["only a stencil mask", async () => pdfFile(await imagesPdf([{ ...framed, pixels: "mask" }])), { method: "page-crop", sheet: "Letter", size: letter }],
  ["vector-only A4 label", async () => pdfFile(await vectorLabelPdf()), { method: "page-crop", sheet: "A4", size: a4 }],
  ["a label drawn only by filled-in form fields", async () => pdfFile(await formFieldsLabelPdf()), { method: "page-crop", sheet: "Letter", size: letter }],
  // Never a white label: a page that draws nothing is refused, saying why.
  ["blank page", async () => pdfFile(await blankPdf()), { reason: "Page 1 is blank — only the first page is read" }],
  ["damaged image stream", async () => pdfFile(await imagesPdf([{ ...framed, damaged: true }])), { reason: "The image on page 1 could not be read" }],
  ["label on page 2 only", async () => pdfFile(await labelOnPageTwoPdf()), { reason: "Page 1 is blank — only the first page is read" }],
  ["empty type, capital .PDF name", async () => pdfFile(await imagesPdf([framed]), "LABEL.PDF", ""), { method: "embedded-image", sheet: "Letter", size: letter }],
  ["PDF type, no extension", async () => pdfFile(await imagesPdf([framed]), "label"), { method: "embedded-image", sheet: "Letter", size: letter }],
  ["4 × 6 inch page", async () => pdfFile(await blankPdf({ size: [288, 432] })), { reason: "Page is 288×432 pt — expected A4 or Letter" }],
  ["US Legal", async () => pdfFile(await blankPdf({ size: [612, 1008] })), { reason: "Page is 612×1008 pt — expected A4 or Letter" }],
  ["A5", async () => pdfFile(await blankPdf({ size: [419.53, 595.28] })), { reason: "Page is 420×595 pt — expected A4 or Letter" }],
  ["password-protected", async () => pdfFile(Uint8Array.from(atob(inject("encryptedPdf")), (c) => c.charCodeAt(0))), { reason: "No password given" }],
  ["empty file", async () => pdfFile("", "empty.pdf", ""), { reason: "The PDF file is empty, i.e. its size is zero bytes." }],
  ["text file named .pdf", async () => pdfFile("just some words\n", "notes.pdf", "text/plain"), { reason: "Invalid PDF structure." }],
  ["PNG picture", async () => pdfFile(await encodedFromCanvas("image/png", false), "photo.png", "image/png"), { reason: "Not a PDF file" }],
];

describe("extractLabel outcomes", () => {
  it.each(cases)("%s", async (_, make, expected) => {
    const file = await make();
    const result: ExtractionResult = await extractLabel(file);
    if ("reason" in expected) {
      expect(result).toEqual({ ok: false, reason: expected.reason, fileName: file.name });
      return;
    }
    expect(result.ok, JSON.stringify(result)).toBe(true);
    if (!result.ok) return;
    expect(Object.keys(result)).toEqual(["ok", "candidate"]);
    const { candidate } = result;
    expect([candidate.parseMethod, candidate.sheetSize]).toEqual([expected.method, expected.sheet]);
    expect(candidate.pageWidthPt).toBeCloseTo(expected.size[0], 2);
    expect(candidate.pageHeightPt).toBeCloseTo(expected.size[1], 2);
    const label = await canvasFromUrl(candidate.labelPreviewUrl);
    expect([label.width, label.height]).toEqual([1200, 1800]);
  });
});

describe("label images decoded by the engine's own decoders from our origin", () => {
  it.each([
    ["CCITT Group 4 drawn at 4 × 6 inches: the image is the label", "ccittLabelPdf", "embedded-image"],
    ["JBIG2 drawn at 4 × 6 inches", "jbig2LabelPdf", "embedded-image"],
    ["JPEG 2000 drawn at 4 × 6 inches", "jpxLabelPdf", "embedded-image"],
    ["8-bit grey in an ICC-based colour space drawn at 4 × 6 inches", "iccLabelPdf", "embedded-image"],
    ["CCITT Group 4, a whole page scanned, the label in its top left: the page's render is searched", "ccittPagePdf", "page-crop"],
  ] as const)("%s", async (_, fixture, method) => {
    const result = await extractLabel(pdfFile(Uint8Array.from(atob(inject(fixture)), (c) => c.charCodeAt(0))));
    if (!result.ok) throw new Error(result.reason);
    expect(result.candidate.parseMethod).toBe(method);
    const [printed] = await result.candidate.printImages;
    const dots = await canvasFromUrl(printed);
    const { data } = dots.getContext("2d")!.getImageData(0, 0, dots.width, dots.height);
    const sorted = (codes: Barcode[]) => codes.map((b) => `${b.symbology} ${b.text}`).sort();
    expect(sorted(readBarcodes(data, dots.width, dots.height))).toEqual(sorted(ccittCodes));
  });
});

describe("which image becomes the label", () => {
  const solidBlack = (width: number, height: number) => new Uint8Array(width * height); // grey 0 everywhere
  const centre = async (result: ExtractionResult) => {
    if (!result.ok) throw new Error(result.reason);
    return pixelAt(await canvasFromUrl(result.candidate.labelPreviewUrl), 600, 900);
  };

  it("prefers a label-sized image over a larger label-shaped one drawn small", async () => {
    const bytes = await imagesPdf([
      { pixels: "gray", width: 1200, height: 1800, at: [144, 216, 400, 500], data: solidBlack(1200, 1800) },
      { pixels: "gray", width: 600, height: 900, at: labelAt },
    ]);
    expect(isWhite(await centre(await extractLabel(pdfFile(bytes))))).toBe(true);
  });

  it("takes the first painted of two label-sized images of equal area", async () => {
    const bytes = await imagesPdf([
      { pixels: "gray", width: 400, height: 600, at: labelAt },
      { pixels: "gray", width: 600, height: 400, at: [432, 288, 100, 450], data: solidBlack(600, 400) },
    ]);
    expect(isWhite(await centre(await extractLabel(pdfFile(bytes))))).toBe(true);
  });
});

describe("a label printed in light ink", () => {
  // A 4 × 6 inch label on Letter, its frame, text and Code 128 all in one colour.
  async function lightLabelPdf(colour: [number, number, number]): Promise<{ bytes: Uint8Array; barcode: Barcode }> {
    const barcode: Barcode = { symbology: "code128", text: "LIGHT0042INK" };
    const doc = await PDFDocument.create();
    const page = doc.addPage(letter);
    const color = rgb(...colour);
    page.drawRectangle({ x: 162, y: 180, width: 288, height: 432, borderColor: color, borderWidth: 2 });
    page.drawText("SHIP TO: 12 HARBOUR ROAD", { x: 180, y: 560, size: 14, color });
    const grid = moduleGrid(barcode);
    for (const [column, , length] of darkRuns(grid)) page.drawRectangle({ x: 170 + column * 1.2, y: 260, width: length * 1.2, height: 80, color });
    return { bytes: await doc.save(), barcode };
  }

  it.each([
    ["yellow", [1, 1, 0]],
    ["0.82 grey", [0.82, 0.82, 0.82]],
    ["light blue", [0.6, 0.78, 1]],
  ] as [string, [number, number, number]][])("%s ink prints black on the printer's dots, and its code reads", async (_, colour) => {
    const { bytes, barcode } = await lightLabelPdf(colour);
    const result = await extractLabel(pdfFile(bytes));
    if (!result.ok) throw new Error(result.reason);
    const [url] = await result.candidate.printImages;
    const dots = await canvasFromUrl(url);
    // The printer's own 203 dpi dots, not the preview that stands in when they cannot be made.
    expect([dots.width, dots.height]).toEqual([812, 1218]);
    expect(readBarcodes(dots.getContext("2d")!.getImageData(0, 0, dots.width, dots.height).data, dots.width, dots.height)).toContainEqual(barcode);
  });
});

describe("a label image prints as the page shows it", () => {
  // Its own pixels print where they are what the page shows; else the page's render is cropped.
  it.each([
    ["drawn upright", "upright", "embedded-image", [storedCode], []],
    ["mirrored by its matrix", "mirrored", "page-crop", [storedCode], []],
    ["stored sideways, turned upright by its matrix: turned as its matrix turns it", "quarterTurned", "embedded-image", [storedCode], []],
    ["stored sideways on a page turned upright by /Rotate 270: turned as the page is", "rotatedPage", "embedded-image", [storedCode], []],
    ["stored at half height, its pixels twice as tall as wide", "nonSquarePixels", "page-crop", [storedCode], []],
    ["its old code covered by a white box, a new one drawn on top", "newCodeOverOld", "page-crop", [drawnCode], [storedCode]],
    ["its code drawn as vectors over it", "codeOverImage", "page-crop", [drawnCode], []],
    ["clipped to its upper part, its code hidden", "clipped", "page-crop", [], [storedCode]],
  ] as [string, DrawnImageCase, string, Barcode[], Barcode[]][])("%s: %s", async (_, kind, method, reads, absent) => {
    const result = await extractLabel(pdfFile(await drawnImagePdf(kind)));
    if (!result.ok) throw new Error(result.reason);
    expect(result.candidate.parseMethod).toBe(method);
    const [url] = await result.candidate.printImages;
    const dots = await canvasFromUrl(url);
    const codes = readBarcodes(dots.getContext("2d")!.getImageData(0, 0, dots.width, dots.height).data, dots.width, dots.height);
    for (const code of reads) expect(codes).toContainEqual(code);
    for (const code of absent) expect(codes).not.toContainEqual(code);
  });

  it.each([
    ["in a layer that is off", "layerOff"],
    ["placed off the page", "offPage"],
  ] as [string, DrawnImageCase][])("an image nobody can see, %s, is not printed: the page is blank", async (_, kind) => {
    const result = await extractLabel(pdfFile(await drawnImagePdf(kind)));
    expect(result).toMatchObject({ ok: false, reason: blankPage });
  });
});

describe("what the page prints, not what it shows on screen", () => {
  it.each([
    ["a label in a layer shown only when printing is read", "printOnlyLayer"],
    ["a label drawn by an annotation flagged to print and not to show is read", "printOnlyAnnotation"],
    ["a screen-only watermark over the label's code is left out", "screenOnlyWatermark"],
  ] as [string, PrintIntentCase][])("%s, its code reading on the printer's dots", async (_, kind) => {
    const result = await extractLabel(pdfFile(await printIntentPdf(kind)));
    if (!result.ok) throw new Error(result.reason);
    const [url] = await result.candidate.printImages;
    const dots = await canvasFromUrl(url);
    expect(readBarcodes(dots.getContext("2d")!.getImageData(0, 0, dots.width, dots.height).data, dots.width, dots.height)).toContainEqual(printIntentCode);
  });
});

describe("a PDF of several pages", () => {
  it.each([
    ["one page", async () => imagesPdf([framed]), undefined],
    ["a label on each of three pages", async () => {
      const doc = await PDFDocument.load(await imagesPdf([framed]));
      const [first] = await doc.copyPages(doc, [0]);
      doc.addPage(first);
      doc.addPage((await doc.copyPages(doc, [0]))[0]);
      return doc.save();
    }, 3],
  ] as const)("%s: the candidate counts the pages, only the first being read", async (_, make, pageCount) => {
    const result = await extractLabel(pdfFile(await make()));
    if (!result.ok) throw new Error(result.reason);
    expect(result.candidate.pageCount).toBe(pageCount);
  });
});

describe("a sheet of labels", () => {
  it("offers the first label at once; should the print images fail, every label's preview prints in its place", async () => {
    const fixture = await fourA6SheetPdf();
    // No context for a raster of the 203 dpi printer's dots: the print images cannot be made.
    const getContext = HTMLCanvasElement.prototype.getContext;
    const spy = vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(function (this: HTMLCanvasElement, ...args) {
      return this.width === 812 ? null : getContext.apply(this, args as Parameters<typeof getContext>);
    } as typeof getContext);
    try {
      const result = await extractLabel(pdfFile(fixture.bytes));
      if (!result.ok) throw new Error(result.reason);
      expect(result.candidate.labelCount).toBe(4);
      const printed = await result.candidate.printImages;
      expect(printed[0]).toBe(result.candidate.labelPreviewUrl);
      const pages = await Promise.all(printed.map(canvasFromUrl));
      expect(pages.map((page) => [page.width, page.height])).toEqual(Array(4).fill([1200, 1800]));
      for (const [page, label] of fixture.labels!.entries()) {
        const { data } = pages[page].getContext("2d")!.getImageData(0, 0, 1200, 1800);
        const byValue = (list: Barcode[]) => [...list].sort((a, b) => (`${a.symbology} ${a.text}` < `${b.symbology} ${b.text}` ? -1 : 1));
        expect(byValue(readBarcodes(data, 1200, 1800)), `page ${page + 1}`).toEqual(byValue(label.barcodes));
      }
    } finally {
      spy.mockRestore();
    }
  }, 120_000);
});

describe("resources", () => {
  /** One file of a session: what it reads as, and whether its time limit calls it off. */
  interface Run {
    file: File;
    /** The parse method, "refused", or "either" when the time limit may or may not call it off. */
    outcome: string;
    timeLimitMs?: number;
    /** The page's drawing list arrives only once the time limit has refused the file, so that reading goes on past the refusal. */
    lateOperatorList?: true;
  }

  it("ends the PDF engine's worker of every document, each started ahead, and keeps one block-search worker at most through files of every kind", async () => {
    const image = pdfFile(await imagesPdf([framed]), "image.pdf");
    const vector = pdfFile(await vectorLabelPdf(), "vector.pdf");
    const fourUp = pdfFile((await fourA6SheetPdf()).bytes, "fourUp.pdf");
    const scan = pdfFile((await scannedSheetPdf()).bytes, "scan.pdf");
    const slow = await hostileFile("manyRectangles");
    const session: Run[] = [
      // Embedded label images, not searched.
      ...Array<Run>(25).fill({ file: image, outcome: "embedded-image" }),
      { file: vector, outcome: "page-crop" },
      { file: pdfFile("not a pdf", "broken.pdf"), outcome: "refused" },
      { file: fourUp, outcome: "page-crop" },
      { file: pdfFile("label", "notes.txt", "text/plain"), outcome: "refused" },
      // Called off while loading, and while drawing.
      { file: slow, outcome: "refused", timeLimitMs: 0 },
      { file: slow, outcome: "refused", timeLimitMs: 300 },
      // A scan of the whole sheet, searched.
      { file: scan, outcome: "embedded-image" },
      { file: pdfFile(await blankPdf({ size: [300, 300] }), "small.pdf"), outcome: "refused" },
      { file: vector, outcome: "refused", timeLimitMs: 1000, lateOperatorList: true },
      // Searched and refused as blank.
      { file: pdfFile(await blankPdf(), "blank.pdf"), outcome: "refused" },
      { file: scan, outcome: "refused", timeLimitMs: 1000, lateOperatorList: true },
      // Called off at some point of reading or searching.
      { file: vector, outcome: "either", timeLimitMs: 30 },
      { file: scan, outcome: "either", timeLimitMs: 30 },
      { file: image, outcome: "embedded-image" },
      { file: fourUp, outcome: "page-crop" },
      ...Array<Run>(5).fill({ file: vector, outcome: "page-crop" }),
    ];
    const loading = getDocument({ data: await vectorLabelPdf() });
    const pageProto = Object.getPrototypeOf(await (await loading.promise).getPage(1)) as PDFPageProxy;
    await loading.destroy();

    await endSparePdfWorker();
    endSpareSearchWorker();
    const { started, ended, urls, stop } = watchWorkers();
    const isSearch = (worker: Worker) => urls.get(worker)!.includes("labelSearch.worker");
    const isRenderer = (worker: Worker) => urls.get(worker)!.includes("pdf.renderer");
    const alive = (search: boolean) => started.filter((worker) => !ended.has(worker) && !isRenderer(worker) && isSearch(worker) === search);
    const getOperatorList = pageProto.getOperatorList;
    try {
      // The app starts the first search's worker ahead, as the page opens.
      startSpareSearchWorker();
      for (const [i, { file, outcome, timeLimitMs, lateOperatorList }] of session.entries()) {
        const reading = extractLabel(file, { printerDpi: 203, timeLimitMs });
        if (lateOperatorList) {
          pageProto.getOperatorList = async function (this: PDFPageProxy, ...args) {
            const list = await getOperatorList.apply(this, args);
            await reading;
            return list;
          };
        }
        const result = await reading.finally(() => (pageProto.getOperatorList = getOperatorList));
        // A found label keeps its document until its print images are made.
        if (result.ok) await result.candidate.printImages;
        if (outcome !== "either") expect(result.ok ? result.candidate.parseMethod : "refused", `file ${i + 1}, ${file.name}`).toBe(outcome);
      }
      // The workers the next file would take are the only ones left: one engine worker, one search
      // worker, and the renderer workers, replaced after each file refused at its limit, never more.
      expect(alive(false)).toHaveLength(1);
      expect(alive(true)).toHaveLength(1);
      expect(started.filter((worker) => isRenderer(worker) && !ended.has(worker))).toHaveLength(2);
      // The searches not called off share one worker.
      expect(started.filter(isSearch).length).toBeLessThanOrEqual(1 + session.filter((run) => run.timeLimitMs !== undefined).length);
      expect(started.filter((worker) => !isSearch(worker) && !isRenderer(worker)).length).toBeLessThanOrEqual(session.length + 1);
      await endSparePdfWorker();
      endSpareSearchWorker();
    } finally {
      pageProto.getOperatorList = getOperatorList;
      stop();
    }
    expect(started.every((w) => ended.has(w) || isRenderer(w))).toBe(true);
  }, 240_000);
});
