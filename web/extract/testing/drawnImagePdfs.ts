// Label images whose stored pixels are not what the page shows: turned or mirrored by their
// matrix or the page's rotation, stored at half height (pixels twice as tall as wide), clipped to
// their upper part, a new code drawn over a whited-out old one, a code drawn as vectors over the
// image, the image in a layer that is off or placed off the page. The label image is an
// 800 × 1200 grey picture, framed, with a Code 128 across its lower part.
import { PDFDocument, PDFName, type PDFPage, rgb } from "pdf-lib";
import { type Barcode, darkRuns, moduleGrid } from "./barcodes";
import { letter } from "./testPdfs";

export type DrawnImageCase =
  | "upright" | "mirrored" | "quarterTurned" | "rotatedPage" | "nonSquarePixels" | "newCodeOverOld" | "codeOverImage" | "clipped"
  | "layerOff" | "offPage";

export const storedCode: Barcode = { symbology: "code128", text: "STORED000001" };
export const drawnCode: Barcode = { symbology: "code128", text: "DRAWN0000002" };

const [imageWidth, imageHeight] = [800, 1200];
/** Where the stored code's bars lie in the image: top row, rows tall, pixels a module. */
const codeAt = { left: 60, top: 800, rows: 200, module: 3 };

/** The label picture as grey samples, with the stored code or without one. */
function labelSamples(withCode: boolean): Uint8Array {
  const out = new Uint8Array(imageWidth * imageHeight).fill(255);
  const dark = (x: number, y: number) => (out[y * imageWidth + x] = 0);
  for (let y = 0; y < imageHeight; y++) {
    for (let x = 0; x < imageWidth; x++) if (x < 16 || y < 16 || x >= imageWidth - 16 || y >= imageHeight - 16) dark(x, y);
  }
  // An address block of solid bars, as lines of text stand.
  for (let line = 0; line < 4; line++) for (let y = 120 + line * 70; y < 150 + line * 70; y++) for (let x = 80; x < 560; x++) dark(x, y);
  if (!withCode) return out;
  const grid = moduleGrid(storedCode);
  for (let y = codeAt.top; y < codeAt.top + codeAt.rows; y++) {
    for (let column = 0; column < grid.columns; column++) {
      if (!grid.dark(column, 0)) continue;
      for (let x = 0; x < codeAt.module; x++) dark(codeAt.left + column * codeAt.module + x, y);
    }
  }
  return out;
}

/** A Code 128 drawn as rectangles, its foot at (x, y) points, 1.2 pt a module. */
function drawCode(page: PDFPage, barcode: Barcode, x: number, y: number) {
  for (const [column, , length] of darkRuns(moduleGrid(barcode))) {
    page.drawRectangle({ x: x + column * 1.2, y, width: length * 1.2, height: 60, color: rgb(0, 0, 0) });
  }
}

export async function drawnImagePdf(kind: DrawnImageCase): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const page = doc.addPage(letter);
  const sideways = kind === "quarterTurned" || kind === "rotatedPage";
  // A sideways image holds the label turned a quarter clockwise: its rows are the label's columns.
  let samples = labelSamples(kind !== "codeOverImage");
  let [width, height] = [imageWidth, imageHeight];
  if (sideways) {
    const turned = new Uint8Array(samples.length);
    for (let y = 0; y < imageHeight; y++) for (let x = 0; x < imageWidth; x++) turned[x * imageHeight + (imageHeight - 1 - y)] = samples[y * imageWidth + x];
    samples = turned;
    [width, height] = [imageHeight, imageWidth];
  }
  if (kind === "nonSquarePixels") {
    samples = samples.filter((_, i) => Math.floor(i / imageWidth) % 2 === 0);
    height = imageHeight / 2;
  }
  const image = doc.context.register(doc.context.flateStream(samples, {
    Type: "XObject", Subtype: "Image", Width: width, Height: height, BitsPerComponent: 8, ColorSpace: "DeviceGray",
  } as never));
  page.node.setXObject(PDFName.of("Im1"), image);
  // The label's place: 4 × 6 inches, its lower left corner at (162, 180).
  const matrix = {
    upright: "288 0 0 432 162 180",
    mirrored: "-288 0 0 432 450 180",
    // The sideways image turned back a quarter anticlockwise onto the upright box.
    quarterTurned: "0 432 -288 0 450 180",
    // Drawn sideways on a page that the viewer turns back upright.
    rotatedPage: "432 0 0 288 180 162",
    nonSquarePixels: "288 0 0 432 162 180",
    newCodeOverOld: "288 0 0 432 162 180",
    codeOverImage: "288 0 0 432 162 180",
    clipped: "288 0 0 432 162 180",
    layerOff: "288 0 0 432 162 180",
    offPage: "288 0 0 432 700 180",
  }[kind];
  // Clipped: only the label's upper part, above its code, shows.
  const clip = kind === "clipped" ? "162 340 288 272 re W n " : "";
  let content = `q ${clip}${matrix} cm /Im1 Do Q\n`;
  if (kind === "rotatedPage") page.node.set(PDFName.of("Rotate"), doc.context.obj(270));
  if (kind === "layerOff") {
    const layer = doc.context.register(doc.context.obj({ Type: "OCG", Name: "Old label" }));
    doc.catalog.set(PDFName.of("OCProperties"), doc.context.obj({ OCGs: [layer], D: { OFF: [layer], Order: [layer] } }));
    page.node.set(PDFName.of("Resources"), doc.context.obj({ XObject: { Im1: image }, Properties: { Old: layer } }));
    content = `/OC /Old BDC ${content}EMC\n`;
  }
  page.node.set(PDFName.of("Contents"), doc.context.obj([doc.context.register(doc.context.stream(new TextEncoder().encode(content)))]));
  if (kind === "newCodeOverOld") page.drawRectangle({ x: 170, y: 220, width: 272, height: 110, color: rgb(1, 1, 1) });
  if (kind === "newCodeOverOld" || kind === "codeOverImage") drawCode(page, drawnCode, 180, 240);
  return doc.save();
}
