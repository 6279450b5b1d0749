// Labels whose printed and on-screen look differ: a label in a layer shown only when printing, a
// label drawn by an annotation flagged to print and not to show, and a screen-only watermark
// block laid over a label's code. What a label printer gets is the printed look.
import { PDFDocument, PDFName, type PDFRef, rgb } from "pdf-lib";
import { type Barcode, darkRuns, moduleGrid } from "./barcodes";
import { embedFixtureFonts } from "./fixtureFonts";
import { letter } from "./testPdfs";

export type PrintIntentCase = "printOnlyLayer" | "printOnlyAnnotation" | "screenOnlyWatermark";

export const printIntentCode: Barcode = { symbology: "code128", text: "PRINTED00042" };

/** Where the label's code stands on the page, in points: its left, its foot and its height. */
const code = { x: 170, y: 260, height: 80 };

/** A 4 × 6 inch framed label with an address line and a Code 128, as a form of the whole Letter page. */
async function labelForm(doc: PDFDocument): Promise<PDFRef> {
  const source = await PDFDocument.create();
  const page = source.addPage(letter);
  const { regular: font } = await embedFixtureFonts(source);
  page.drawRectangle({ x: 162, y: 180, width: 288, height: 432, borderColor: rgb(0, 0, 0), borderWidth: 2 });
  page.drawText("SHIP TO: 12 HARBOUR ROAD", { x: 180, y: 560, size: 14, font });
  for (const [column, , length] of darkRuns(moduleGrid(printIntentCode))) {
    page.drawRectangle({ x: code.x + column * 1.2, y: code.y, width: length * 1.2, height: code.height, color: rgb(0, 0, 0) });
  }
  const [embedded] = await doc.embedPdf(await source.save());
  return embedded.ref;
}

/** An optional content group whose printed and viewed states are given. */
function layer(doc: PDFDocument, name: string, print: "ON" | "OFF", view: "ON" | "OFF"): PDFRef {
  return doc.context.register(doc.context.obj({
    Type: "OCG", Name: name,
    Usage: { Print: { PrintState: print }, View: { ViewState: view } },
  }));
}

function content(doc: PDFDocument, text: string): PDFRef {
  return doc.context.register(doc.context.stream(new TextEncoder().encode(text)));
}

export async function printIntentPdf(kind: PrintIntentCase): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const page = doc.addPage(letter);
  const label = await labelForm(doc);
  const layers: PDFRef[] = [];
  if (kind === "printOnlyAnnotation") {
    // Flags 36: Print and NoView. The appearance is the whole page's form, so its box is the page.
    const annotation = doc.context.register(doc.context.obj({
      Type: "Annot", Subtype: "Stamp", Rect: [0, 0, letter[0], letter[1]], F: 36, AP: { N: label },
    }));
    page.node.set(PDFName.of("Annots"), doc.context.obj([annotation]));
  } else {
    page.node.setXObject(PDFName.of("Label"), label);
    const printed = kind === "printOnlyLayer" ? layer(doc, "Printed label", "ON", "OFF") : undefined;
    const shown = kind === "screenOnlyWatermark" ? layer(doc, "Preview watermark", "OFF", "ON") : undefined;
    if (printed) layers.push(printed);
    if (shown) layers.push(shown);
    page.node.set(PDFName.of("Resources"), doc.context.obj({
      XObject: { Label: label }, Properties: { ...(printed && { Printed: printed }), ...(shown && { Shown: shown }) },
    }));
    const drawLabel = "q /Label Do Q\n";
    // The watermark: a dark band over the whole code, as a "PREVIEW – NOT VALID" stamp covers it.
    const watermark = `/OC /Shown BDC q 0 g ${code.x - 20} ${code.y - 10} 300 ${code.height + 20} re f Q EMC\n`;
    page.node.set(PDFName.of("Contents"), content(doc, printed ? `/OC /Printed BDC ${drawLabel}EMC\n` : drawLabel + watermark));
  }
  if (layers.length) {
    doc.catalog.set(PDFName.of("OCProperties"), doc.context.obj({ OCGs: layers, D: { ON: layers, Order: layers } }));
  }
  return doc.save();
}
