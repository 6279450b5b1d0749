// Label PDFs shaped like the files carriers and shops hand out, through the whole extraction with
// real PDF.js, checked as a user would: the way the labels were found, what each label shows, and
// whether a scanner reads every barcode from the dots it prints on at 203 dpi.
import { beforeAll, describe, expect, it } from "vitest";
import type { ParseMethod } from "../../shared/types";
import { extractLabel } from "./extractLabel";
import { findInkBounds } from "../search/inkBounds";
import { configurePdfEngine } from "../pdfEngine";
import type { Barcode } from "../testing/barcodes";
import { readBarcodes } from "../testing/barcodeReader";
import {
  type CarrierPdf, cutLineSheetPdf, expressWithWaybillPdf, fourA6SheetPdf, fourUpSheetPdf, labelSizedFormsPdf,
  halfPageLabelWithReceiptPdf, labelWithPackingSlipPdf, postageStampPdf, quarterSheetLabelPdf, rotatedHalfPagePdf,
  scaledFourUpLetterPdf, scannedLabelPdf, scannedSheetPdf, type SheetLabel, stampSheetPdf, tinyHomemadeLabelPdf,
  volumeLabelSheetPdf, wideGapLabelWithSlipPdf,
} from "../testing/carrierPdfs";
import { canvasFromUrl } from "../testing/canvasProbe";
import { pixelReader } from "../testing/pixelReader";

beforeAll(() => configurePdfEngine());

async function sample(): Promise<CarrierPdf> {
  const bytes = new Uint8Array(await (await fetch("/sample-label.pdf")).arrayBuffer());
  // Its bars and code block are mock-ups that encode nothing; its frame spans 1160 × 1760 pixels.
  return { bytes, barcodes: [], inkBox: [1160, 1760] };
}

const byValue = (list: Barcode[]) => [...list].sort((a, b) => (`${a.symbology} ${a.text}` < `${b.symbology} ${b.text}` ? -1 : 1));

/** "each label": a page for each label of the sheet, at its own size; "all of it": one page holding all the ink. */
type Printed = "each label" | "all of it";

// What is printed, in words; the test checks it through each page's barcodes and the shape of its ink.
const cases: [string, ParseMethod, Printed, string, () => Promise<CarrierPdf>][] = [
  ["label in the top left quarter of A4, logo and routing code as images", "page-crop", "each label", "the label", quarterSheetLabelPdf],
  ["the same with a packing slip below", "page-crop", "each label", "the label without the slip", labelWithPackingSlipPdf],
  ["instructions, a dashed cut line and the label, Letter landscape", "page-crop", "each label", "the label", cutLineSheetPdf],
  ["four unframed A6 labels on A4 landscape, a wide blank band inside each", "page-crop", "each label", "four pages", fourA6SheetPdf],
  ["four framed labels on A4 landscape, 2209 × 1 rule images", "page-crop", "each label", "four pages", fourUpSheetPdf],
  ["a label whose blank band is wider than the gutter to its packing slip", "page-crop", "each label", "the label", wideGapLabelWithSlipPdf],
  ["four labels at 0.7 of their size, two by two on Letter", "page-crop", "each label", "four pages", scaledFourUpLetterPdf],
  ["a 7.5 × 5 inch label in the top half of Letter above a cut line and a receipt", "page-crop", "each label", "the label", halfPageLabelWithReceiptPdf],
  ["an A4 sheet scanned at 200 dpi: label, cut line, instructions, receipt", "embedded-image", "each label", "the label", scannedSheetPdf],
  ["Letter turned by /Rotate 90, label upright in one half, three grey images", "page-crop", "each label", "the label", rotatedHalfPagePdf],
  ["express label beside its waybill copy under a watermark, neither label-sized", "page-crop", "all of it", "both copies", expressWithWaybillPdf],
  ["18 volume labels with QR images on one A4 sheet", "page-crop", "all of it", "all 18 labels", volumeLabelSheetPdf],
  ["a ruled form and text paragraphs, each the size of a label", "page-crop", "all of it", "both", labelSizedFormsPdf],
  ["28 postage stamps in groups of 12, 12 and 4", "page-crop", "all of it", "the whole sheet", stampSheetPdf],
  ["internet postage stamp with a matrix code image", "page-crop", "all of it", "the stamp and the address", postageStampPdf],
  ["tiny home-made label with a 200 × 100 barcode image", "page-crop", "all of it", "the label", tinyHomemadeLabelPdf],
  ["scanned label, one 565 × 787 image over the whole A4 page", "embedded-image", "all of it", "the scanned label", scannedLabelPdf],
  ["the built-in sample, 1200 × 1800 image at 4 × 6 inches", "embedded-image", "all of it", "the sample label", sample],
];

describe("real-world label PDFs", () => {
  it.each(cases)("%s: %s, %s: %s", async (_, method, printed, __, make) => {
    const fixture = await make();
    const result = await extractLabel(new File([fixture.bytes as BlobPart], "label.pdf", { type: "application/pdf" }));
    if (!result.ok) throw new Error(result.reason);
    const { candidate } = result;
    expect(candidate.parseMethod).toBe(method);
    const expected: SheetLabel[] = printed === "each label" ? fixture.labels ?? [fixture] : [fixture];
    expect(candidate.labelCount).toBe(expected.length);
    const printUrls = await candidate.printImages;
    expect(printUrls).toHaveLength(expected.length);

    for (const [page, label] of expected.entries()) {
      // What prints is the page on a 203 dpi printer's own dots: every code reads from it.
      const dots = await canvasFromUrl(printUrls[page]);
      const { data } = dots.getContext("2d")!.getImageData(0, 0, dots.width, dots.height);
      expect(readBarcodes(data, dots.width, dots.height), `page ${page + 1} at 203 dpi`).toEqual(byValue(label.barcodes));

      // The ink of the page has the shape of what was drawn, stood upright: the crop kept all of it
      // and nothing else. Scaled to the long side's length in points, the short side comes within
      // 2 pt of the fixture's, which gives its ink box to about a point (a missing or extra line
      // of text is 7 pt or more). A label printed alone is fitted to the stock: its ink with the
      // crop's margin fills one side.
      const ink = findInkBounds(pixelReader(data, dots.width).read, dots.width, dots.height)!;
      const [long, short] = [Math.max(...label.inkBox), Math.min(...label.inkBox)];
      const [inkWidth, inkHeight] = [ink.right - ink.left + 1, ink.bottom - ink.top + 1];
      const shortPt = (inkWidth / inkHeight) * long;
      expect(Math.abs(shortPt - short), `page ${page + 1} short side ${shortPt.toFixed(2)} pt against ${short} pt`).toBeLessThanOrEqual(2);
      if (printed === "each label") {
        const scale = inkHeight / 203 / (long / 72);
        const fit = Math.min(288 / (short + 8), 432 / (long + 8));
        expect(scale / fit, `page ${page + 1} printed at ${scale.toFixed(3)}, fitted ${fit.toFixed(3)}`).toBeCloseTo(1, 1);
      }
    }
  }, 240_000);
});
