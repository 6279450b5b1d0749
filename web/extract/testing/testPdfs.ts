// Small PDFs for extraction tests, built with pdf-lib. Label pictures are white with a black frame
// inset by a tenth of each side, so their ink bounds are known.
import { degrees, PDFDocument, PDFName, PDFNumber, type PDFRef, rgb } from "pdf-lib";
import { embedFixtureFonts } from "./fixtureFonts";

export const letter: [number, number] = [612, 792];
export const a4: [number, number] = [595.28, 841.89];

export type Pixels = "gray" | "rgb" | "gray1";

/** A framed label picture as raw samples: 8-bit grey, 8-bit RGB or 1-bit grey (rows padded to bytes). */
export function framedPicture(width: number, height: number, pixels: Pixels): Uint8Array {
  const inkAt = (x: number, y: number) => {
    const ix = Math.floor(width / 10);
    const iy = Math.floor(height / 10);
    const t = Math.max(2, Math.floor(width / 50));
    const inside = x >= ix && x < width - ix && y >= iy && y < height - iy;
    const edge = x < ix + t || x >= width - ix - t || y < iy + t || y >= height - iy - t;
    return inside && edge;
  };
  if (pixels === "gray1") {
    const stride = Math.ceil(width / 8);
    const out = new Uint8Array(stride * height).fill(255);
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) if (inkAt(x, y)) out[y * stride + (x >> 3)] &= ~(0x80 >> (x & 7));
    }
    return out;
  }
  const channels = pixels === "rgb" ? 3 : 1;
  const out = new Uint8Array(width * height * channels).fill(255);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) if (inkAt(x, y)) out.fill(0, (y * width + x) * channels, (y * width + x + 1) * channels);
  }
  return out;
}

export interface PageSpec {
  size?: [number, number];
  rotate?: number;
  /** The size of the page's unit in points (/UserUnit), 1 unless given. */
  userUnit?: number;
}

export async function newPage({ size = letter, rotate = 0, userUnit }: PageSpec = {}) {
  const doc = await PDFDocument.create();
  const page = doc.addPage(size);
  if (rotate) page.setRotation(degrees(rotate));
  if (userUnit) page.node.set(PDFName.of("UserUnit"), PDFNumber.of(userUnit));
  return { doc, page };
}

function rawImage(doc: PDFDocument, width: number, height: number, pixels: Pixels | "mask", data?: Uint8Array): PDFRef {
  const samples = data ?? framedPicture(width, height, pixels === "mask" ? "gray1" : pixels);
  const dict: Record<string, unknown> = { Type: "XObject", Subtype: "Image", Width: width, Height: height };
  if (pixels === "mask") Object.assign(dict, { ImageMask: true, BitsPerComponent: 1 });
  else Object.assign(dict, { BitsPerComponent: pixels === "gray1" ? 1 : 8, ColorSpace: pixels === "rgb" ? "DeviceRGB" : "DeviceGray" });
  return doc.context.register(doc.context.flateStream(samples, dict as never));
}

function addContent(doc: PDFDocument, page: ReturnType<PDFDocument["addPage"]>, ops: string | Uint8Array) {
  const bytes = typeof ops === "string" ? new TextEncoder().encode(ops) : ops;
  page.node.addContentStream(doc.context.register(doc.context.stream(bytes)));
}

/** Draw `name` with the matrix w 0 0 h x y inside q … Q. */
const drawOp = (name: string, [w, h, x, y]: number[]) => `q ${w} 0 0 ${h} ${x} ${y} cm /${name} Do Q\n`;

export interface DrawnImage {
  pixels: Pixels | "mask";
  width: number;
  height: number;
  at: [number, number, number, number]; // drawn width, height, x, y in points
  data?: Uint8Array; // samples instead of the framed picture
  damaged?: boolean; // a JPEG stream with no JPEG in it, which the engine cannot decode
}

/** A page painting raw images in order. */
export async function imagesPdf(images: DrawnImage[], page: PageSpec = {}): Promise<Uint8Array> {
  const { doc, page: p } = await newPage(page);
  let ops = "0 0 0 rg\n";
  images.forEach((image, index) => {
    const name = `Im${index + 1}`;
    const ref = image.damaged
      ? doc.context.register(
          doc.context.stream(new Uint8Array([0xff, 0xd8, 0xff, 0xdb, 1, 2, 3, 4, 5, 6, 7, 8, 9]), {
            Type: "XObject", Subtype: "Image", Width: image.width, Height: image.height,
            BitsPerComponent: 8, ColorSpace: "DeviceGray", Filter: "DCTDecode",
          } as never),
        )
      : rawImage(doc, image.width, image.height, image.pixels, image.data);
    p.node.setXObject(PDFName.of(name), ref);
    ops += drawOp(name, image.at);
  });
  addContent(doc, p, ops);
  return doc.save();
}

/** The label drawn at 4 × 6 inches, half an inch from the lower left corner. */
export const labelAt: [number, number, number, number] = [288, 432, 36, 36];

/** A JPEG or PNG (from a canvas, so the browser's own encoders) drawn as the label. */
export async function encodedImagePdf(bytes: Uint8Array, type: "jpeg" | "png", page: PageSpec = {}): Promise<Uint8Array> {
  const { doc, page: p } = await newPage(page);
  const image = type === "jpeg" ? await doc.embedJpg(bytes) : await doc.embedPng(bytes);
  p.drawImage(image, { x: labelAt[2], y: labelAt[3], width: labelAt[0], height: labelAt[1] });
  return doc.save();
}

/** A small inline image (BI … ID … EI) drawn at label size. */
export async function inlineImagePdf(): Promise<Uint8Array> {
  const { doc, page } = await newPage();
  const samples = framedPicture(20, 30, "gray");
  const [w, h, x, y] = labelAt;
  const head = new TextEncoder().encode(`q ${w} 0 0 ${h} ${x} ${y} cm\nBI /W 20 /H 30 /BPC 8 /CS /G ID `);
  const tail = new TextEncoder().encode("\nEI Q\n");
  const ops = new Uint8Array(head.length + samples.length + tail.length);
  ops.set(head);
  ops.set(samples, head.length);
  ops.set(tail, head.length + samples.length);
  addContent(doc, page, ops);
  return doc.save();
}

/** An image drawn at 4 × 6 inches inside a form XObject whose own matrix scales it by `scale` (a half unless given). */
export async function formXObjectPdf(scale = 0.5): Promise<Uint8Array> {
  const { doc, page } = await newPage();
  const image = rawImage(doc, 400, 600, "gray");
  const form = doc.context.stream(new TextEncoder().encode(drawOp("Im1", [288, 432, 0, 0])), {
    Type: "XObject", Subtype: "Form", BBox: [0, 0, 612, 792], Matrix: [scale, 0, 0, scale, 0, 0],
    Resources: { XObject: { Im1: image } },
  } as never);
  page.node.setXObject(PDFName.of("Fm1"), doc.context.register(form));
  addContent(doc, page, "q 1 0 0 1 36 36 cm /Fm1 Do Q\n");
  return doc.save();
}

/** A label of text and bars only, no image. */
export async function vectorLabelPdf(page: PageSpec = { size: a4 }): Promise<Uint8Array> {
  const { doc, page: p } = await newPage(page);
  const { regular: font } = await embedFixtureFonts(doc);
  p.drawRectangle({ x: 60, y: 300, width: 288, height: 432, borderColor: rgb(0, 0, 0), borderWidth: 3 });
  p.drawText("SHIP TO: SAMPLE RECIPIENT", { x: 80, y: 680, size: 14, font });
  for (let i = 0; i < 40; i++) p.drawRectangle({ x: 80 + i * 6, y: 400, width: 2 + (i % 3), height: 120, color: rgb(0, 0, 0) });
  return doc.save();
}

export async function blankPdf(page: PageSpec = {}, pages = 1): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  for (let i = 0; i < pages; i++) doc.addPage(page.size ?? letter);
  return doc.save();
}

/** Page 1 blank, the label on page 2. */
export async function labelOnPageTwoPdf(): Promise<Uint8Array> {
  const { doc } = await newPage();
  const second = doc.addPage(letter);
  second.node.setXObject(PDFName.of("Im1"), rawImage(doc, 400, 600, "gray"));
  addContent(doc, second, drawOp("Im1", labelAt));
  return doc.save();
}

/** A page with nothing in its content: the label is a frame and filled-in form fields, drawn by their widgets. */
export async function formFieldsLabelPdf(): Promise<Uint8Array> {
  const { doc, page } = await newPage();
  const { regular: font } = await embedFixtureFonts(doc);
  const form = doc.getForm();
  const lines = ["SHIP TO: SAMPLE RECIPIENT", "12 HARBOUR ROAD", "OAKLAND CA 94607"];
  lines.forEach((line, i) => {
    const field = form.createTextField(`line${i + 1}`);
    field.setText(line);
    field.addToPage(page, { x: 60, y: 650 - i * 40, width: 250, height: 30, font, borderWidth: 1, borderColor: rgb(0, 0, 0) });
  });
  form.updateFieldAppearances(font);
  return doc.save();
}
