// Test sheets made from layouts measured on real carrier and shop pages: every text line, code,
// rule, frame, dashed line and dark block is drawn where the page had it, with filler words and
// made-up code values, and the page's truth (which labels it holds, which element is whose) comes
// along, so that an outcome can be checked element by element.
import { degrees, rgb, setCharacterSpacing } from "pdf-lib";
import type { Barcode, Symbology } from "./barcodes";
import { darkRuns, moduleGrid, quietZone } from "./barcodes";
import { Sheet } from "./carrierPdfs";
import type { Picture } from "./pictures";
import measured from "./measuredLayouts.json";

/** A box of the page in points, [x0, y0, x1, y1], y downwards from the top. */
export type LayoutBox = [number, number, number, number];

export interface LayoutElement {
  id: string;
  kind: "code" | "text" | "rule" | "frame" | "dash" | "fill";
  box: LayoutBox;
  format?: string;
  orient?: number;
  module?: number;
  modules?: number;
  owner?: number | "slip" | "other";
  dir?: "h" | "v";
  glyph_h?: number;
  inverse?: boolean;
  mark?: boolean;
  thick?: number;
  dash?: number;
  gap?: number;
  ink?: number;
}

export interface Layout {
  id: string;
  kind: string;
  carrier?: string;
  page: { w: number; h: number };
  label_image: { image: string; box: LayoutBox; holds: "label" | "label+more" | "page" } | null;
  labels: { box: LayoutBox; elements: string[]; image: string | null }[];
  images: { id: string; box: LayoutBox; px: [number, number] }[];
  elements: LayoutElement[];
}

export const measuredLayouts = measured as unknown as Layout[];

/** A code drawn on a layout sheet: its value, and the element it stands for. */
export interface LayoutCode {
  barcode: Barcode;
  element: LayoutElement;
}

export interface LayoutSheet {
  layout: Layout;
  bytes: Uint8Array;
  codes: LayoutCode[];
}

/** A small hash of an id, for made-up values that differ from element to element. */
const hashOf = (text: string) => [...text].reduce((h, c) => (Math.imul(h, 31) + c.charCodeAt(0)) >>> 0, 7);

const linear = new Set(["Code128", "Code39", "Code93", "Codabar", "ITF", "EAN13", "EAN8", "UPCA", "UPCE", "DataBar"]);

/** The symbology a measured code is drawn as: the four our reader knows, nearest in kind. */
function symbologyOf({ format = "unknown", box }: LayoutElement): Symbology {
  if (linear.has(format)) return "code128";
  if (format === "PDF417") return "pdf417";
  if (format === "DataMatrix") return "datamatrix";
  if (format !== "unknown") return "qrcode";
  const [w, h] = [box[2] - box[0], box[3] - box[1]];
  return Math.max(w, h) > 1.8 * Math.min(w, h) ? "code128" : "datamatrix";
}

/** Whether the code's bars run across the page's width (orient 0 or 180) rather than down it. */
function runsAcross(element: LayoutElement, symbology: Symbology): boolean {
  const [w, h] = [element.box[2] - element.box[0], element.box[3] - element.box[1]];
  if (element.format === "unknown" || element.orient === undefined) return symbology === "code128" ? w >= h : true;
  return element.orient === 0 || element.orient === 180;
}

/** A made-up value for the code, with about as many modules along it as the measured one had. */
function valueFor(element: LayoutElement, symbology: Symbology, along: number): Barcode {
  const seed = String(hashOf(element.id + along.toFixed(0))).padStart(10, "3");
  if (symbology === "code128") {
    // Code 128 in digits: 35 modules of start, check and stop, 11 for each pair of digits.
    const module = element.module ?? 1;
    const pairs = Math.max(2, Math.min(20, Math.round((along / module - 35) / 11)));
    return { symbology, text: (seed.repeat(5)).slice(0, 2 * pairs) };
  }
  if (symbology === "pdf417") {
    const module = element.module ?? 1;
    const length = Math.max(6, Math.min(120, Math.round(along / module / 6)));
    return { symbology, text: `PL${seed}`.repeat(12).slice(0, length) };
  }
  const wanted = element.modules ?? Math.round(along / (element.module ?? along / 25));
  let best: Barcode = { symbology, text: seed };
  let bestMiss = Infinity;
  for (const length of [4, 8, 14, 20, 30, 44, 60, 80, 110, 150]) {
    const barcode = { symbology, text: `ID${seed}`.repeat(16).slice(0, length) };
    const grid = moduleGrid(barcode);
    const miss = Math.abs(grid.columns - 2 * quietZone[symbology] - wanted);
    if (miss < bestMiss) [best, bestMiss] = [barcode, miss];
  }
  return best;
}

class LayoutDrawing {
  constructor(private sheet: Sheet, private layout: Layout) {}

  /** A black (or white) rectangle of the box, in top-left page points. */
  rect(x0: number, y0: number, x1: number, y1: number, white = false) {
    if (x1 <= x0 || y1 <= y0) return;
    this.sheet.page.drawRectangle({ x: x0, y: this.layout.page.h - y1, width: x1 - x0, height: y1 - y0, color: white ? rgb(1, 1, 1) : rgb(0, 0, 0) });
  }

  code(element: LayoutElement): Barcode {
    const symbology = symbologyOf(element);
    const [x0, y0, x1, y1] = element.box;
    const across = runsAcross(element, symbology);
    // u along the symbol's rows, v along its columns, both in the symbol's own upright frame.
    const [along, tall] = across ? [x1 - x0, y1 - y0] : [y1 - y0, x1 - x0];
    const barcode = valueFor(element, symbology, along);
    const grid = moduleGrid(barcode);
    const q = quietZone[symbology];
    const columns = grid.columns - 2 * q;
    const rows = grid.rows === 1 ? 1 : grid.rows - 2 * q;
    const [mu, mv] = [along / columns, tall / rows];
    const flipped = element.orient === 180 || element.orient === 270;
    for (const [column, row, length] of darkRuns(grid)) {
      const u0 = (column - q) * mu;
      const v0 = grid.rows === 1 ? 0 : (row - q) * mv;
      const [du, dv] = [length * mu, grid.rows === 1 ? tall : mv];
      const [a0, a1] = flipped ? [along - u0 - du, along - u0] : [u0, u0 + du];
      const [b0, b1] = flipped ? [tall - v0 - dv, tall - v0] : [v0, v0 + dv];
      if (across) this.rect(x0 + a0, y0 + b0, x0 + a1, y0 + b1);
      else this.rect(x1 - b1, y0 + a0, x1 - b0, y0 + a1);
    }
    return barcode;
  }

  /** Filler capitals filling the line's box: glyphs of the measured height, as many rows as the box holds. */
  text(element: LayoutElement) {
    const [x0, y0, x1, y1] = element.box;
    const vertical = element.dir === "v";
    const setting = textSetting(element);
    if (!setting) {
      this.rect(x0, y0, x1, y1, element.inverse);
      return;
    }
    const { length, thick, cap, lines } = setting;
    const size = cap / capHeightShare;
    const font = this.sheet.regular;
    const seed = hashOf(element.id);
    for (let line = 0; line < lines; line++) {
      // Words of capitals and digits, none past the box's end.
      let text = "";
      for (let k = 0; font.widthOfTextAtSize(text, size) < length; k++) text += fillerWords[(seed + k * 7 + line) % fillerWords.length] + " ";
      while (text.length > 1 && font.widthOfTextAtSize(text.trimEnd(), size) > length) text = text.slice(0, -1);
      text = text.trimEnd();
      // Spread over the whole line, so that its ink ends where the measured line ended.
      const spacing = text.length > 1 ? Math.max(0, length - font.widthOfTextAtSize(text, size)) / (text.length - 1) : 0;
      this.sheet.page.pushOperators(setCharacterSpacing(spacing));
      const offset = lines === 1 ? (thick + cap) / 2 : cap + (line * (thick - cap)) / (lines - 1);
      const colour = element.inverse ? rgb(1, 1, 1) : rgb(0, 0, 0);
      if (vertical) {
        this.sheet.page.drawText(text, { x: x0 + offset, y: this.layout.page.h - y1, size, font, color: colour, rotate: degrees(90) });
      } else {
        this.sheet.page.drawText(text, { x: x0, y: this.layout.page.h - y0 - offset, size, font, color: colour });
      }
      this.sheet.page.pushOperators(setCharacterSpacing(0));
    }
  }

  dash(element: LayoutElement) {
    const [x0, y0, x1, y1] = element.box;
    const mark = Math.max(0.5, element.dash ?? 3);
    const step = mark + Math.max(0.5, element.gap ?? 3);
    if (element.dir === "v") for (let y = y0; y < y1; y += step) this.rect(x0, y, x1, Math.min(y1, y + mark));
    else for (let x = x0; x < x1; x += step) this.rect(x, y0, Math.min(x1, x + mark), y1);
  }

  frame(element: LayoutElement) {
    const [x0, y0, x1, y1] = element.box;
    const t = Math.max(0.3, Math.min(element.thick ?? 1, (x1 - x0) / 3, (y1 - y0) / 3));
    this.rect(x0, y0, x1, y0 + t);
    this.rect(x0, y1 - t, x1, y1);
    this.rect(x0, y0, x0 + t, y1);
    this.rect(x1 - t, y0, x1, y1);
  }
}

/**
 * How a text line's box is filled: its length along the line and thickness across, the capitals'
 * height and how many rows of them; none for a mark, or a line too small for glyphs, drawn as a
 * filled box.
 */
function textSetting(element: LayoutElement) {
  const [x0, y0, x1, y1] = element.box;
  const [length, thick] = element.dir === "v" ? [y1 - y0, x1 - x0] : [x1 - x0, y1 - y0];
  if (element.mark || length < 2 || thick < 1) return undefined;
  const glyph = element.glyph_h ?? thick;
  // A line measured by its x-height holds ascenders and descenders too: capitals stand a little taller.
  const cap = Math.min(thick, Math.max(glyph, Math.min(1.45 * glyph, thick)));
  const lines = Math.max(1, Math.floor((thick + 0.4 * cap) / (1.4 * cap)));
  return { length, thick, cap, lines };
}

/**
 * Where a text element's drawn ink lies, in the same space as its box: the capitals' band across
 * the line (one row stands in the middle of its box, several fill it from edge to edge), along the
 * whole length.
 */
export function textInk(element: LayoutElement): LayoutBox {
  const setting = textSetting(element);
  if (!setting || setting.lines > 1) return element.box;
  const [x0, y0, x1, y1] = element.box;
  const pad = (setting.thick - setting.cap) / 2;
  return element.dir === "v" ? [x0 + pad, y0, x1 - pad, y1] : [x0, y0 + pad, x1, y1 - pad];
}

/** Liberation Sans's capitals stand this share of its size. */
const capHeightShare = 0.688;
const fillerWords = "PARCEL 2041 ROUTE SHIP TO 77 HARBOUR ROAD DEPOT 5 KG REF 90318 SERVICE NEXT DAY POSTCODE TRACKING ORDER 12 OF RETURN".split(" ");

/** Draws a PDF page of `width` × `height` points as an 8-bit grey picture of `px` pixels (in a browser, by the PDF engine). */
export type Rasterise = (bytes: Uint8Array, px: [number, number]) => Promise<Picture>;

/** Whether at least 70 % of the element's box lies inside `box`: it is drawn in the image there. */
function mostlyInside({ box: [x0, y0, x1, y1] }: LayoutElement, [bx0, by0, bx1, by1]: LayoutBox): boolean {
  const w = Math.max(0, Math.min(x1, bx1) - Math.max(x0, bx0));
  const h = Math.max(0, Math.min(y1, by1) - Math.max(y0, by0));
  return w * h >= 0.7 * Math.max(1e-6, (x1 - x0) * (y1 - y0));
}

/** Draws the elements, fills and frames first and text over them; the codes drawn, with their elements. */
function drawElements(sheet: Sheet, layout: Layout, elements: LayoutElement[]): LayoutCode[] {
  const drawing = new LayoutDrawing(sheet, layout);
  const codes: LayoutCode[] = [];
  for (const kind of ["fill", "frame", "rule", "dash", "code", "text"] as const) {
    for (const element of elements.filter((e) => e.kind === kind)) {
      const [x0, y0, x1, y1] = element.box;
      if (kind === "code") codes.push({ barcode: drawing.code(element), element });
      else if (kind === "text") drawing.text(element);
      else if (kind === "dash") drawing.dash(element);
      else if (kind === "frame") drawing.frame(element);
      else drawing.rect(x0, y0, x1, y1);
    }
  }
  return codes;
}

/** The layout with every box moved by (−dx, −dy) onto a page of the given size: the part of it an image holds. */
function shifted(layout: Layout, [dx, dy]: [number, number], page: { w: number; h: number }, elements: LayoutElement[]): Layout {
  const move = ([x0, y0, x1, y1]: LayoutBox): LayoutBox => [x0 - dx, y0 - dy, x1 - dx, y1 - dy];
  return { ...layout, page, elements: elements.map((e) => ({ ...e, box: move(e.box) })) };
}

/**
 * The sheet a measured layout describes, drawn with pdf-lib. Given `rasterise`, a page whose label
 * was an embedded image has the elements inside that image drawn into a picture of the image's
 * pixels, painted where the image was; a page that was one scanned image is all picture.
 */
export async function layoutSheet(layout: Layout, rasterise?: Rasterise): Promise<LayoutSheet> {
  const sheet = await Sheet.create({ size: [layout.page.w, layout.page.h] });
  const image = layout.label_image;
  if (!rasterise || !image) {
    const codes = drawElements(sheet, layout, layout.elements);
    return { layout, bytes: await sheet.save(), codes };
  }
  const box: LayoutBox = image.holds === "page" ? [0, 0, layout.page.w, layout.page.h] : image.box;
  const inImage = layout.elements.filter((e) => mostlyInside(e, box));
  const page = { w: box[2] - box[0], h: box[3] - box[1] };
  const px = layout.images.find((i) => i.id === image.image)?.px ?? [Math.round((page.w / 72) * 300), Math.round((page.h / 72) * 300)];
  // Pixels laid the other way round from the box: the image was stored sideways and turned upright
  // by its matrix, so the picture is of the part turned a quarter, drawn turned back.
  const turned = px[0] !== px[1] && px[0] > px[1] !== page.w > page.h;
  const part = await Sheet.create({ size: [page.w, page.h], rotate: turned ? 90 : 0 });
  const partLayout = shifted(layout, [box[0], box[1]], page, inImage);
  const partCodes = drawElements(part, partLayout, partLayout.elements);
  sheet.image(await rasterise(await part.save(), px), [page.w, page.h, box[0], layout.page.h - box[3]], turned);
  const codes = drawElements(sheet, layout, layout.elements.filter((e) => !inImage.includes(e)));
  const byId = new Map(layout.elements.map((e) => [e.id, e]));
  return { layout, bytes: await sheet.save(), codes: [...partCodes.map(({ barcode, element }) => ({ barcode, element: byId.get(element.id)! })), ...codes] };
}

/** Scans a sheet's PDF: one JPEG of the whole page, and its pixels (in a browser, by the PDF engine and a canvas). */
export type Scan = (bytes: Uint8Array) => Promise<{ jpeg: Uint8Array; px: [number, number] }>;

/** The layout's sheet as a scan of it: one JPEG painted over the whole page, as scanned label sheets come. */
export async function scannedLayoutSheet(layout: Layout, scan: Scan): Promise<LayoutSheet> {
  const drawn = await layoutSheet(layout);
  const { jpeg } = await scan(drawn.bytes);
  const sheet = await Sheet.create({ size: [layout.page.w, layout.page.h] });
  const image = await sheet.doc.embedJpg(jpeg);
  sheet.page.drawImage(image, { x: 0, y: 0, width: layout.page.w, height: layout.page.h });
  return { ...drawn, bytes: await sheet.save() };
}

/** The layouts as a table of test cases: a name saying what each page is, and the layout. */
export const layoutCases = measuredLayouts.map((layout) => [`${layout.id} ${layout.kind}${layout.carrier ? ` (${layout.carrier})` : ""}`, layout] as const);

/** A measured label to draw elsewhere: the layout, which of its labels, and whether all its codes are of a kind and size that reads once drawn. */
export interface LabelTemplate {
  layout: Layout;
  label: number;
  /** Width and height of the label's box, in points. */
  size: [number, number];
  readable: boolean;
}

const readableFormats = new Set(["Code128", "Code39", "QRCode", "DataMatrix", "PDF417"]);

/** Every coded label of the measured pages that is not a scan or a sheet of small items: labels as carriers build them. */
export const labelTemplates: LabelTemplate[] = measuredLayouts
  .filter((layout) => !["negative", "grid", "scan"].includes(layout.kind))
  .flatMap((layout) => layout.labels.flatMap((label, k) => {
    const codes = layout.elements.filter((e) => e.kind === "code" && e.owner === k);
    const [x0, y0, x1, y1] = label.box;
    const readable = codes.every((c) => readableFormats.has(c.format ?? "") && (c.module ?? 0) >= 0.8);
    return codes.length ? [{ layout, label: k, size: [x1 - x0, y1 - y0] as [number, number], readable }] : [];
  }));

/**
 * Draws a measured label's elements with `matrix` (pdf-lib's [a b c d e f]) mapping the label's
 * own space (points, origin at its box's lower left corner, y up) onto the page; its codes, with
 * their elements' boxes in the label's own space from its top left corner. `salt` makes the
 * codes' values differ from another drawing of the same label.
 */
export function drawLayoutLabel(sheet: Sheet, { layout, label, size }: LabelTemplate, matrix: [number, number, number, number, number, number], salt = ""): LayoutCode[] {
  const [x0, y0] = layout.labels[label].box;
  const ids = new Set(layout.labels[label].elements);
  // The salt goes into the elements' ids, from which the codes' made-up values are drawn.
  const elements = layout.elements.filter((e) => ids.has(e.id)).map((e) => ({ ...e, id: `${salt}${e.id}` }));
  const part = shifted(layout, [x0, y0], { w: size[0], h: size[1] }, elements);
  let codes: LayoutCode[] = [];
  sheet.transformed(matrix, () => (codes = drawElements(sheet, part, part.elements)));
  return codes;
}
