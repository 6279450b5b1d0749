// Label PDFs shaped like the ones carriers, postal services and shops hand out on office paper:
// vector text, rules and boxes; real barcodes drawn as images or as bars; logos and watermarks as
// images; labels in a quarter or a half of the sheet, several labels on one sheet, rotated pages.
// Everything is computed, so every run writes the same files.
import {
  concatTransformationMatrix, drawObject, PDFName, type PDFFont, type PDFPage, type PDFDocument, popGraphicsState,
  pushGraphicsState, rgb,
} from "pdf-lib";
import { type Barcode, barcodeSamples, darkRuns, moduleGrid } from "./barcodes";
import { embedFixtureFonts } from "./fixtureFonts";
import { logoPicture, type Picture, rasterLabelPicture, scannedLabelPicture, scannedSheetPicture, watermarkPicture } from "./pictures";
import { a4, letter, newPage, type PageSpec } from "./testPdfs";

/** One label on a sheet. */
export interface SheetLabel {
  /** Its barcodes, as drawn. */
  barcodes: Barcode[];
  /** Width and height, as the page is viewed, of the box holding its ink, in points. */
  inkBox: [number, number];
}

export interface CarrierPdf extends SheetLabel {
  bytes: Uint8Array;
  /** The labels on the sheet, in reading order, where it holds something besides (barcodes and inkBox: the whole sheet's). */
  labels?: SheetLabel[];
}

/** Width, height, x, y in points. */
type Place = [number, number, number, number];

const black = rgb(0, 0, 0);
const landscape = (size: [number, number]): [number, number] => [size[1], size[0]];

/** One page being drawn, in the page's own coordinates (points, y upwards). */
export class Sheet {
  private names = 0;

  private constructor(
    readonly doc: PDFDocument,
    readonly page: PDFPage,
    /** The regular text face, for measuring text as it is set. */
    readonly regular: PDFFont,
    private readonly bold: PDFFont,
  ) {}

  static async create(spec: PageSpec): Promise<Sheet> {
    const { doc, page } = await newPage(spec);
    const { regular, bold } = await embedFixtureFonts(doc);
    return new Sheet(doc, page, regular, bold);
  }

  text(text: string, x: number, y: number, size: number, bold = false) {
    this.page.drawText(text, { x, y, size, font: bold ? this.bold : this.regular, color: black });
  }

  lines(lines: string[], x: number, top: number, size: number, bold = false) {
    lines.forEach((line, i) => this.text(line, x, top - (i + 1) * size * 1.25, size, bold));
  }

  box(x: number, y: number, width: number, height: number, line = 1) {
    this.page.drawRectangle({ x, y, width, height, borderColor: black, borderWidth: line });
  }

  rule(x: number, y: number, width: number, height: number) {
    this.page.drawRectangle({ x, y, width, height, color: black });
  }

  /** A barcode as filled rectangles, its quiet zone's lower left corner at (x, y). */
  bars(barcode: Barcode, x: number, y: number, module: number, height: number) {
    const grid = moduleGrid(barcode);
    const rowHeight = grid.rows === 1 ? height : module;
    for (const [column, row, length] of darkRuns(grid)) {
      this.rule(x + column * module, y + (grid.rows - row - 1) * rowHeight, length * module, rowHeight);
    }
  }

  /** The picture in the place; `turned`, its top drawn along the place's left side (a picture of a page turned clockwise). */
  image(picture: Picture, [w, h, x, y]: Place, turned = false) {
    const { context } = this.doc;
    const colour = { Type: "XObject", Subtype: "Image", Width: picture.width, Height: picture.height, BitsPerComponent: 8 };
    const dict: Record<string, unknown> = { ...colour, ColorSpace: picture.channels === 3 ? "DeviceRGB" : "DeviceGray" };
    if (picture.alpha) dict.SMask = context.register(context.flateStream(picture.alpha, { ...colour, ColorSpace: "DeviceGray" } as never));
    const name = `Im${++this.names}`;
    this.page.node.setXObject(PDFName.of(name), context.register(context.flateStream(picture.data, dict as never)));
    const matrix = turned ? concatTransformationMatrix(0, h, -w, 0, x + w, y) : concatTransformationMatrix(w, 0, 0, h, x, y);
    this.page.pushOperators(pushGraphicsState(), matrix, drawObject(name), popGraphicsState());
  }

  /** A barcode as a grey image, `perModule` samples to a module, drawn `module` points to a module (bars `barHeight` tall). */
  barcodeImage(barcode: Barcode, perModule: number, module: number, x: number, y: number, barHeight?: number) {
    const grid = moduleGrid(barcode);
    const width = grid.columns * perModule;
    const height = grid.rows === 1 ? 1 : grid.rows * perModule;
    const picture: Picture = { width, height, channels: 1, data: barcodeSamples(barcode, width, height) };
    this.image(picture, [grid.columns * module, barHeight ?? grid.rows * module, x, y]);
  }

  /** Draws with the transform [a b c d e f] applied on top of the page's. */
  transformed(matrix: [number, number, number, number, number, number], draw: () => void) {
    this.page.pushOperators(pushGraphicsState(), concatTransformationMatrix(...matrix));
    draw();
    this.page.pushOperators(popGraphicsState());
  }

  save(): Promise<Uint8Array> {
    return this.doc.save();
  }
}

const recipient = ["Erika Mustermann", "Hauptstrasse 12", "53113 Bonn", "GERMANY"];
const sender = "Online Shop GmbH - Hafenstrasse 5 - 20457 Hamburg";

/** A parcel label in a 257 × 381 pt frame whose lower left corner is (x, y): logo, addresses, routing and tracking codes. */
function parcelLabel(sheet: Sheet, x: number, y: number, routing: Barcode, tracking: Barcode) {
  sheet.box(x, y, 257, 381, 1.5);
  sheet.image(logoPicture(591, 159, "PARCEL", [255, 204, 0], [212, 5, 17]), [110, 29.6, x + 8, y + 343]);
  sheet.text("PAKET", x + 190, y + 352, 16, true);
  sheet.rule(x, y + 334, 257, 1);
  sheet.text(`From: ${sender}`, x + 8, y + 322, 6);
  sheet.lines(recipient, x + 8, y + 312, 12, true);
  sheet.rule(x, y + 240, 257, 1);
  sheet.text("Routing code", x + 8, y + 228, 7);
  sheet.barcodeImage(routing, 1, 0.85, x + 8, y + 175, 45);
  sheet.text("40327 653 113 99 000 933 090 010", x + 30, y + 165, 7);
  sheet.rule(x, y + 155, 257, 1);
  sheet.text("Shipment number", x + 8, y + 143, 7);
  sheet.bars(tracking, x + 8, y + 70, 1, 65);
  sheet.text("JJD 0003 9000 7854 121", x + 60, y + 58, 9, true);
  sheet.text("1 / 1   2.5 kg", x + 8, y + 12, 8);
}

const quarterRouting: Barcode = { symbology: "code128", text: "40327653113990009330" };
const quarterTracking: Barcode = { symbology: "code128", text: "JJD000390007854121" };

/** A parcel label in the top left quarter of an A4 sheet, the rest of the sheet blank. */
export async function quarterSheetLabelPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: a4 });
  parcelLabel(sheet, 20, 441, quarterRouting, quarterTracking);
  return { bytes: await sheet.save(), barcodes: [quarterRouting, quarterTracking], inkBox: [258.5, 382.5] };
}

const quarterLabel: SheetLabel = { barcodes: [quarterRouting, quarterTracking], inkBox: [258.5, 382.5] };

/** The same label with a packing slip across the lower half of the sheet. */
export async function labelWithPackingSlipPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: a4 });
  parcelLabel(sheet, 20, 441, quarterRouting, quarterTracking);
  sheet.text("Packing slip", 40, 390, 16, true);
  sheet.text("Order 100-2026-4711 of 14 December 2026", 40, 368, 9);
  sheet.rule(40, 350, 515, 1);
  const items = [
    ["1", "Blue enamel mug", "12.90"],
    ["2", "Linen tea towel", "17.80"],
    ["1", "Hand-poured candle", "9.50"],
    ["3", "Postcard, harbour at dusk", "4.50"],
  ];
  items.forEach(([qty, item, price], i) => {
    const y = 330 - i * 22;
    sheet.text(qty, 44, y, 10);
    sheet.text(item, 80, y, 10);
    sheet.text(price, 510, y, 10);
    sheet.rule(40, y - 8, 515, 0.5);
  });
  sheet.text("Total 44.70 EUR", 460, 220, 10, true);
  sheet.text("Thank you for your order. Returns within 30 days with the enclosed label.", 40, 190, 8);
  // Everything from the label's top (822.75) down to the last text line (about 188).
  return { bytes: await sheet.save(), barcodes: [quarterRouting, quarterTracking], inkBox: [536.75, 634.5], labels: [quarterLabel] };
}

const waybill: Barcode = { symbology: "code128", text: "1234567890" };
const waybillData: Barcode = { symbology: "pdf417", text: "WAYBILL 1234567890 DE-US 1 PCS 2.5 KG" };

/** An express label in the left half of A4 landscape, its waybill copy in the right, a translucent "SAMPLE" watermark over both. */
export async function expressWithWaybillPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: landscape(a4) });
  const logo = logoPicture(400, 100, "EXPRESS", [255, 204, 0], [212, 5, 17]);
  for (const [x, title] of [[20, "EXPRESS WORLDWIDE"], [441.89, "WAYBILL DOC"]] as const) {
    sheet.box(x, 20, 380, 555, 1.5);
    sheet.image(logo, [120, 30, x + 10, 535]);
    sheet.text(title, x + 150, 545, 14, true);
    sheet.rule(x, 525, 380, 1.5);
    sheet.text("From:", x + 10, 510, 7);
    sheet.lines(["Online Shop GmbH", "Hafenstrasse 5", "20457 Hamburg, GERMANY"], x + 10, 505, 8);
    sheet.text("To:", x + 10, 460, 7);
    sheet.lines(["Jordan Example", "1200 Harbor Blvd", "Oakland CA 94607", "UNITED STATES"], x + 10, 455, 11, true);
    sheet.rule(x, 385, 380, 1.5);
    sheet.lines(["Ref: 4711   Pieces: 1/1   Weight: 2.5 kg", "Contents: ceramics   Value: 44.70 EUR"], x + 10, 375, 8);
    sheet.barcodeImage(waybillData, 2, 1.2, x + 10, 215);
    sheet.text("WAYBILL 12 3456 7890", x + 10, 175, 10, true);
    sheet.barcodeImage(waybill, 2, 1.4, x + 10, 90, 70);
  }
  sheet.image(watermarkPicture(), [420, 404, 210, 95]);
  return { bytes: await sheet.save(), barcodes: [waybill, waybillData], inkBox: [801.89, 556.5] };
}

const halfTracking: Barcode = { symbology: "code128", text: "794612345678" };
const halfData: Barcode = { symbology: "pdf417", text: "TRK794612345678 PRIORITY OVERNIGHT 1.0 LB" };

/**
 * A Letter page turned by /Rotate 90 whose label is drawn sideways in the upper half of the page's
 * own space, so that it stands upright in one half of the turned page; three small grey images.
 */
export async function rotatedHalfPagePdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: letter, rotate: 90 });
  // Label space: 288 × 432 pt, y upwards as viewed; a quarter turn anticlockwise onto the page.
  sheet.transformed([0, 1, -1, 0, 522, 450], () => {
    sheet.box(0, 0, 288, 432, 1);
    sheet.image(logoPicture(160, 48, "EXPRESS", 255, 90), [80, 24, 10, 398]);
    sheet.lines(["ORIGIN ID: ABCD  (555) 555-0100", "SHIP DATE: 16DEC26", "ACTWGT: 1.0 LB"], 150, 428, 6);
    sheet.text("TO", 10, 370, 8, true);
    sheet.lines(["JORDAN EXAMPLE", "1200 HARBOR BLVD", "OAKLAND CA 94607"], 30, 382, 12, true);
    sheet.rule(0, 320, 288, 1);
    sheet.barcodeImage(halfData, 2, 1.1, 10, 236);
    sheet.rule(0, 225, 288, 1);
    sheet.text("PRIORITY OVERNIGHT", 10, 205, 14, true);
    sheet.text("TRK# 7946 1234 5678", 10, 188, 10, true);
    sheet.barcodeImage(halfTracking, 2, 1.3, 20, 60, 100);
    sheet.text("Fold here and place in a pouch", 60, 20, 7);
  });
  return { bytes: await sheet.save(), barcodes: [halfTracking, halfData], inkBox: [289, 433] };
}

const volumeCode = (n: number): Barcode => ({ symbology: "qrcode", text: `PCL-2026-1216-0042-${String(n).padStart(2, "0")}` });

/** A sheet of 18 volume labels, three across and six down, each with a 200 × 200 pixel QR image. */
export async function volumeLabelSheetPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: a4 });
  const barcodes: Barcode[] = [];
  for (let row = 0; row < 6; row++) {
    for (let column = 0; column < 3; column++) {
      const n = row * 3 + column + 1;
      const [x, y] = [22 + column * 190, 36 + (5 - row) * 132];
      sheet.box(x, y, 180, 125, 0.75);
      sheet.text("VOLUME LABEL", x + 8, y + 108, 9, true);
      sheet.lines(["Shipment 2026-1216-0042", "Pallet A"], x + 8, y + 102, 7);
      sheet.text(`${n} / 18`, x + 8, y + 20, 16, true);
      const code = volumeCode(n);
      barcodes.push(code);
      sheet.image({ width: 200, height: 200, channels: 1, data: barcodeSamples(code, 200, 200) }, [70, 70, x + 102, y + 27]);
    }
  }
  return { bytes: await sheet.save(), barcodes, inkBox: [560.75, 785.75] };
}

const returnCode = (n: number): Barcode => ({ symbology: "code128", text: `RT2026000${n}` });

/** Four vector return labels on A4 landscape; the only images are 2209 × 1 pixel rule lines. */
export async function fourUpSheetPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: landscape(a4) });
  const rule: Picture = { width: 2209, height: 1, channels: 1, data: new Uint8Array(2209) };
  const barcodes: Barcode[] = [];
  const labels: SheetLabel[] = [];
  [[14, 302], [428, 302], [14, 14], [428, 14]].forEach(([x, y], i) => {
    sheet.box(x, y, 400, 280, 1);
    sheet.text("RETURN LABEL", x + 12, y + 252, 16, true);
    sheet.text(`Parcel ${i + 1} of 4`, x + 300, y + 255, 9);
    sheet.image(rule, [376, 0.75, x + 12, y + 242]);
    sheet.lines(["Returns Centre", "Unit 4, Dock Road", "Felixstowe IP11 3SY"], x + 12, y + 236, 11, true);
    sheet.image(rule, [376, 0.75, x + 12, y + 170]);
    const code = returnCode(i + 1);
    barcodes.push(code);
    labels.push({ barcodes: [code], inkBox: [401, 281] });
    sheet.bars(code, x + 12, y + 45, 1, 100);
    sheet.text(code.text, x + 90, y + 30, 9);
  });
  return { bytes: await sheet.save(), barcodes, inkBox: [815, 569], labels };
}

const stampCode: Barcode = { symbology: "datamatrix", text: "DEA5AF0123456789ABCD0095" };

/** An internet postage stamp with a 130 × 130 pixel matrix code, the address beside it, top left on A4. */
export async function postageStampPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: a4 });
  sheet.box(40, 700, 220, 100, 1);
  sheet.image({ width: 130, height: 130, channels: 1, data: barcodeSamples(stampCode, 130, 130) }, [60, 60, 50, 720]);
  sheet.lines(["POSTAGE PAID", "0.95 EUR", "16.12.26", "1C 4A 0F 9E"], 120, 790, 9, true);
  sheet.text("Online Shop GmbH, Hafenstrasse 5, 20457 Hamburg", 40, 680, 7);
  sheet.lines(recipient, 40, 670, 12);
  return { bytes: await sheet.save(), barcodes: [stampCode], inkBox: [221, 190.5] };
}

const orderCode: Barcode = { symbology: "code128", text: "20261216" };

/** A small label someone made themselves: a frame, two lines and a 200 × 100 pixel barcode image. */
export async function tinyHomemadeLabelPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: letter });
  sheet.box(36, 640, 180, 110, 1);
  sheet.lines(["To: Sam Jones", "4 Elm St, Springfield"], 46, 746, 10);
  sheet.image({ width: 200, height: 100, channels: 1, data: barcodeSamples(orderCode, 200, 100) }, [150, 50, 51, 660]);
  return { bytes: await sheet.save(), barcodes: [orderCode], inkBox: [181, 111] };
}

const scanCode: Barcode = { symbology: "code128", text: "SCAN0012345678" };

/** A label scanned on a flat-bed scanner: one 565 × 787 pixel grey image over the whole A4 page. */
export async function scannedLabelPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: a4 });
  sheet.image(scannedLabelPicture(scanCode), [a4[0], a4[1], 0, 0]);
  // The picture's frame spans samples 24 to 540 across and 24 to 762 down.
  return { bytes: await sheet.save(), barcodes: [scanCode], inkBox: [517, 739] };
}

const postTracking: Barcode = { symbology: "code128", text: "7512345678901" };
const postRouting: Barcode = { symbology: "datamatrix", text: "CA-K1A0B1-7512345678901" };

/**
 * A Letter landscape sheet: instructions and a receipt on the left, a dashed cut line down the
 * middle, and a framed 4 × 6 inch label on the right.
 */
export async function cutLineSheetPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: landscape(letter) });
  sheet.text("How to ship your parcel", 36, 560, 16, true);
  sheet.lines([
    "1. Cut along the dashed line.",
    "2. Tape the label flat on the largest side of the box.",
    "3. Cover no part of the barcodes with tape.",
    "4. Keep the receipt below until the parcel arrives.",
  ], 36, 545, 10);
  sheet.box(36, 250, 320, 200, 1);
  sheet.text("Customer receipt", 46, 430, 12, true);
  sheet.lines(["Tracking number 7512 3456 7890 1", "Service: Expedited Parcel", "Paid: 18.45 CAD", "Date: 2026-12-16"], 46, 420, 10);
  // The cut line: short dashes with nothing else in the gap around them.
  for (let y = 20; y < 592; y += 10) sheet.rule(395.6, y, 0.8, 5);
  sheet.box(450, 90, 288, 432, 1.5);
  sheet.text("EXPEDITED PARCEL", 462, 495, 16, true);
  sheet.rule(450, 480, 288, 1);
  sheet.text("FROM: Online Shop, 5 Harbour St, Halifax NS B3J 1A1", 462, 466, 7);
  sheet.text("TO:", 462, 444, 8, true);
  sheet.lines(["ALEX SAMPLE", "24 SUSSEX DR", "OTTAWA ON K1A 0B1"], 480, 450, 13, true);
  sheet.rule(450, 370, 288, 1);
  sheet.barcodeImage(postRouting, 4, 2.4, 462, 290);
  sheet.text("K1A 0B1", 560, 320, 22, true);
  sheet.rule(450, 270, 288, 1);
  sheet.bars(postTracking, 462, 140, 1, 110);
  sheet.text("7512 3456 7890 1", 540, 122, 11, true);
  const label: SheetLabel = { barcodes: [postRouting, postTracking], inkBox: [289.5, 433.5] };
  // The whole sheet: from the instructions' left edge to the label's right, the cut line's length.
  return { bytes: await sheet.save(), ...label, inkBox: [703.5, 575], labels: [label] };
}

const a6Code = (n: number): Barcode => ({ symbology: "code128", text: `3SPCL00000${n}1216` });

/**
 * Four A6 labels on A4 landscape without frames. Each has a blank band across it (37 pt) almost as
 * wide as the gutter between two labels (about 46 pt), as real carrier layouts do.
 */
export async function fourA6SheetPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: landscape(a4) });
  const barcodes: Barcode[] = [];
  // Cells of A6 landscape (420.9 × 297.6 pt), labels drawn 20 pt inside each; t is a label's top.
  [[0, 297.64], [420.94, 297.64], [0, 0], [420.94, 0]].forEach(([cx, cy], i) => {
    const [x, t] = [cx + 20, cy + 277.64];
    const code = a6Code(i + 1);
    barcodes.push(code);
    sheet.text("PARCEL", x, t - 12, 14, true);
    sheet.text(`${i + 1}/4`, x + 90, t - 12, 14, true);
    sheet.text("Afzender: Webwinkel B.V., Postbus 100, 1000 AA Amsterdam", x + 150, t - 10, 7);
    sheet.lines(["J. de Vries", "Kerkstraat 10", "3511 AB UTRECHT"], x, t - 18, 12, true);
    // 37 pt of nothing, then the barcode block.
    sheet.bars(code, x, t - 223, 0.8, 120);
    sheet.text(code.text, x + 60, t - 235, 10, true);
    sheet.text("Track and trace on our site", x, t - 252, 7);
  });
  return { bytes: await sheet.save(), barcodes, inkBox: [764.5, 548], labels: barcodes.map((code) => ({ barcodes: [code], inkBox: [344, 251.5] })) };
}

const gapTracking: Barcode = { symbology: "code128", text: "00340434161234567890" };

/**
 * An unframed 4 × 6 inch label with a 50 pt blank band inside it, wider than the 36 pt gutter to
 * the packing slip below.
 */
export async function wideGapLabelWithSlipPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: a4 });
  const [x, top] = [40, 810];
  sheet.text("STANDARD PARCEL", x, top - 20, 18, true);
  sheet.text("From: Online Shop GmbH, Hafenstrasse 5, 20457 Hamburg", x, top - 36, 7);
  sheet.lines(recipient, x, top - 50, 14, true);
  sheet.rule(x, top - 140, 280, 2);
  // 50 pt of nothing inside the label.
  sheet.text("Sendungsnummer", x, top - 200, 8);
  sheet.bars(gapTracking, x, top - 330, 0.8, 120);
  sheet.text("0034 0434 1612 3456 7890", x + 40, top - 345, 10, true);
  sheet.lines(["Gewicht 2.5 kg", "Paket 1 von 1"], x, top - 360, 10);
  // The label ends near 425; the slip starts 36 pt below.
  sheet.text("Packing slip", x, 370, 16, true);
  sheet.rule(x, 360, 515, 1);
  ["Blue enamel mug", "Linen tea towel", "Hand-poured candle"].forEach((item, i) => {
    sheet.text(item, x + 10, 340 - i * 22, 10);
    sheet.rule(x, 332 - i * 22, 515, 0.5);
  });
  return { bytes: await sheet.save(), barcodes: [gapTracking], inkBox: [515, 515], labels: [{ barcodes: [gapTracking], inkBox: [280, 378] }] };
}

/**
 * A Letter page holding, side by side, a ruled form and columns of text paragraphs, each the size
 * of a label but with no barcode: not labels.
 */
export async function labelSizedFormsPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: letter });
  sheet.text("Customs declaration", 40, 720, 14, true);
  for (let i = 0; i < 14; i++) {
    sheet.text(["Sender", "Recipient", "Contents", "Quantity", "Value", "Origin"][i % 6], 40, 700 - i * 26, 8);
    sheet.rule(40, 694 - i * 26, 260, 0.6);
  }
  sheet.text("Terms of carriage", 330, 720, 14, true);
  const words = "the carrier accepts parcels for carriage on these terms and conditions only where the sender".split(" ");
  for (let i = 0; i < 34; i++) {
    if (i % 7 === 6) continue; // a blank line between paragraphs
    const line = Array.from({ length: 7 }, (_, k) => words[(i * 3 + k) % words.length]).join(" ");
    sheet.text(line, 330, 700 - i * 11, 8);
  }
  return { bytes: await sheet.save(), barcodes: [], inkBox: [448, 395.5] };
}

const rasterTracking: Barcode = { symbology: "code128", text: "1Z999AA10123456784" };
const rasterRouting: Barcode = { symbology: "qrcode", text: "ROUTE 420 94607 GND 1Z999AA10123456784" };
const rasterData: Barcode = { symbology: "pdf417", text: "[)>01 94607 840 003 1Z999AA10123456784" };

/**
 * A label made by label software as one 1200 × 1800 grey raster, drawn at 4 × 6 inches on a
 * Letter page: its codes have fine modules (3.3 samples, about 0.28 mm) with grey anti-aliased edges.
 */
export async function rasterLabelPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: letter });
  sheet.image(rasterLabelPicture(rasterTracking, rasterRouting, rasterData), [288, 432, 36, 324]);
  return { bytes: await sheet.save(), barcodes: [rasterTracking, rasterRouting, rasterData], inkBox: [274.6, 417.6] };
}

const thinTracking: Barcode = { symbology: "code128", text: "CP123456789DE0042" };

/** A vector label whose Code 128 has hairline modules of 0.71 pt (0.25 mm), top half of A4. */
export async function thinCodeLabelPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: a4 });
  const [x, top] = [60, 800];
  sheet.box(x, top - 420, 280, 420, 1);
  sheet.text("PRIORITY", x + 12, top - 30, 18, true);
  sheet.lines(recipient, x + 12, top - 50, 12, true);
  sheet.rule(x, top - 150, 280, 1);
  sheet.text("Tracking", x + 12, top - 170, 8);
  sheet.bars(thinTracking, x + 12, top - 320, 0.71, 130);
  sheet.text(thinTracking.text, x + 50, top - 338, 10, true);
  return { bytes: await sheet.save(), barcodes: [thinTracking], inkBox: [281, 421] };
}

/** Four parcel labels drawn at 0.7 of their size (about two thirds of A6), two by two on a Letter page. */
export async function scaledFourUpLetterPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: letter });
  const labels: SheetLabel[] = [];
  [[60, 440], [330, 440], [60, 110], [330, 110]].forEach(([x, y], i) => {
    const routing: Barcode = { symbology: "code128", text: `4032765311399000933${i + 1}` };
    const tracking: Barcode = { symbology: "code128", text: `JJD00039000785412${i + 1}` };
    sheet.transformed([0.7, 0, 0, 0.7, x, y], () => parcelLabel(sheet, 0, 0, routing, tracking));
    labels.push({ barcodes: [routing, tracking], inkBox: [0.7 * 258.5, 0.7 * 382.5] });
  });
  const barcodes = labels.flatMap((label) => label.barcodes);
  return { bytes: await sheet.save(), barcodes, inkBox: [450.95, 597.75], labels };
}

const bigTracking: Barcode = { symbology: "code128", text: "9405511899223197428490" };
const bigData: Barcode = { symbology: "pdf417", text: "420946079405511899223197428490 PRIORITY 2LB" };

/**
 * A 7.5 × 5 inch landscape label framed in the top half of a Letter page, above a dashed cut line
 * across the sheet, instructions and a framed receipt without codes.
 */
export async function halfPageLabelWithReceiptPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: letter });
  const [x, y] = [36, 396];
  sheet.box(x, y, 540, 360, 1.5);
  sheet.text("PRIORITY MAIL 2-DAY", x + 14, y + 330, 20, true);
  sheet.text("From: Online Shop, 5 Harbour St, Portland ME 04101", x + 14, y + 312, 8);
  sheet.text("SHIP TO:", x + 14, y + 290, 9, true);
  sheet.lines(["JORDAN EXAMPLE", "1200 HARBOR BLVD", "OAKLAND CA 94607-4001"], x + 80, y + 300, 14, true);
  sheet.rule(x, y + 225, 540, 1.5);
  sheet.text("USPS TRACKING #", x + 14, y + 205, 10, true);
  sheet.bars(bigTracking, x + 14, y + 95, 1.2, 100);
  sheet.text("9405 5118 9922 3197 4284 90", x + 60, y + 78, 11, true);
  sheet.barcodeImage(bigData, 2, 1.1, x + 330, y + 110);
  sheet.text("Electronic rate approved #038555749", x + 14, y + 14, 7);
  for (let dx = 20; dx < 592; dx += 12) sheet.rule(dx, 372, 6, 0.8);
  sheet.text("Instructions", 36, 340, 14, true);
  sheet.lines([
    "1. Fold the sheet along the dashed line and cut the label out.",
    "2. Tape it to the package so that the whole label is visible.",
    "3. Hand the package to the carrier or drop it at a post office.",
  ], 36, 330, 10);
  sheet.box(36, 60, 400, 180, 1);
  sheet.text("Customer receipt", 48, 220, 12, true);
  sheet.lines(["Tracking 9405 5118 9922 3197 4284 90", "Priority Mail 2-Day, 2 lb", "Postage 9.85 USD", "Date 2026-12-16"], 48, 210, 10);
  const label: SheetLabel = { barcodes: [bigTracking, bigData], inkBox: [541.5, 361.5] };
  return { bytes: await sheet.save(), ...label, inkBox: [570, 697.25], labels: [label] };
}

const sheetTracking: Barcode = { symbology: "code128", text: "1Z999AA10123456784" };
const sheetRouting: Barcode = { symbology: "datamatrix", text: "ROUTE 94607 GND" };

/** A whole A4 sheet scanned at 200 dpi, as one image: a 6 × 4 inch label in the top half, a cut line, instructions and a receipt. */
export async function scannedSheetPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: a4 });
  sheet.image(scannedSheetPicture(sheetTracking, sheetRouting), [a4[0], a4[1], 0, 0]);
  // The label's frame: 1200 × 800 samples at 200 dpi.
  const label: SheetLabel = { barcodes: [sheetTracking, sheetRouting], inkBox: [432, 288] };
  return { bytes: await sheet.save(), ...label, inkBox: [552.24, 702], labels: [label] };
}

const stampCodeOf = (n: number): Barcode => ({ symbology: "qrcode", text: `DE0095A${String(n).padStart(4, "0")}` });

/**
 * A sheet of 28 postage stamps, four across and seven down in groups of three, three and one rows
 * with wider gaps between the groups, each stamp framed with a matrix code and its value.
 */
export async function stampSheetPdf(): Promise<CarrierPdf> {
  const sheet = await Sheet.create({ size: a4 });
  const barcodes: Barcode[] = [];
  for (let row = 0; row < 7; row++) {
    const top = 790 - row * 95 - Math.floor(row / 3) * 20;
    for (let column = 0; column < 4; column++) {
      const x = 60 + column * 113;
      const code = stampCodeOf(row * 4 + column + 1);
      barcodes.push(code);
      sheet.box(x, top - 79, 97, 79, 0.75);
      sheet.image({ width: 100, height: 100, channels: 1, data: barcodeSamples(code, 100, 100) }, [50, 50, x + 4, top - 62]);
      sheet.lines(["POSTAGE", "0.95 EUR"], x + 57, top - 8, 7, true);
    }
  }
  return { bytes: await sheet.save(), barcodes, inkBox: [437.75, 689.75] };
}
