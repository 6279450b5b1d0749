// Label PDFs shaped like the files carriers and shops hand out, through the whole extraction with
// real PDF.js, checked as a user would: the way the label was found, what the finished label
// shows, and whether a scanner reads every barcode on it.
import { beforeAll, describe, expect, it } from "vitest";
import type { ParseMethod } from "../shared/types";
import { extractLabel } from "./extractLabel";
import { findInkBounds } from "./inkBounds";
import { configurePdfEngine } from "./pdfEngine";
import type { Barcode } from "./testing/barcodes";
import { readBarcodes } from "./testing/barcodeReader";
import {
  type CarrierPdf, expressWithWaybillPdf, fourUpSheetPdf, labelWithPackingSlipPdf, postageStampPdf, quarterSheetLabelPdf,
  rotatedHalfPagePdf, scannedLabelPdf, tinyHomemadeLabelPdf, volumeLabelSheetPdf,
} from "./testing/carrierPdfs";
import { canvasFromUrl } from "./testing/canvasProbe";
import { pixelReader } from "./testing/pixelReader";

beforeAll(() => configurePdfEngine());

async function sample(): Promise<CarrierPdf> {
  const bytes = new Uint8Array(await (await fetch("/sample-label.pdf")).arrayBuffer());
  // Its bars and code block are mock-ups that encode nothing; its frame spans 1160 × 1760 pixels.
  return { bytes, barcodes: [], inkBox: [1160, 1760] };
}

const byValue = (list: Barcode[]) => [...list].sort((a, b) => (`${a.symbology} ${a.text}` < `${b.symbology} ${b.text}` ? -1 : 1));

// What the finished label holds, in words; the test checks it through the shape of the ink.
const cases: [string, ParseMethod, string, () => Promise<CarrierPdf>][] = [
  ["label in the top left quarter of A4, logo and routing code as images", "page-crop", "the label alone", quarterSheetLabelPdf],
  ["the same with a packing slip below", "page-crop", "the label and the packing slip", labelWithPackingSlipPdf],
  ["express label beside its waybill copy under a watermark, A4 landscape", "page-crop", "both copies", expressWithWaybillPdf],
  ["Letter turned by /Rotate 90, label upright in one half, three grey images", "page-crop", "the label alone", rotatedHalfPagePdf],
  ["18 volume labels with QR images on one A4 sheet", "page-crop", "all 18 labels", volumeLabelSheetPdf],
  ["four vector labels on A4 landscape, 2209 × 1 rule images", "page-crop", "all four labels", fourUpSheetPdf],
  ["internet postage stamp with a matrix code image", "page-crop", "the stamp and the address", postageStampPdf],
  ["tiny home-made label with a 200 × 100 barcode image", "page-crop", "the label alone", tinyHomemadeLabelPdf],
  ["scanned label, one 565 × 787 image over the whole A4 page", "embedded-image", "the scanned label", scannedLabelPdf],
  ["the built-in sample, 1200 × 1800 image at 4 × 6 inches", "embedded-image", "the sample label", sample],
];

describe("real-world label PDFs", () => {
  it.each(cases)("%s: %s, holding %s", async (_, method, __, make) => {
    const fixture = await make();
    const result = await extractLabel(new File([fixture.bytes as BlobPart], "label.pdf", { type: "application/pdf" }));
    if (!result.ok) throw new Error(result.reason);
    expect(result.candidate.parseMethod).toBe(method);

    const label = await canvasFromUrl(result.candidate.labelPreviewUrl);
    const { data } = label.getContext("2d")!.getImageData(0, 0, label.width, label.height);
    expect(readBarcodes(data, label.width, label.height)).toEqual(byValue(fixture.barcodes));

    // The ink of the finished label has the shape of everything drawn, stood upright: the crop kept
    // all of it and nothing else.
    const ink = findInkBounds(pixelReader(data, label.width).read, label.width, label.height)!;
    const [w, h] = fixture.inkBox;
    const shape = (ink.bottom - ink.top + 1) / (ink.right - ink.left + 1);
    expect(shape).toBeCloseTo(Math.max(w, h) / Math.min(w, h), 2);
  }, 60_000);
});
