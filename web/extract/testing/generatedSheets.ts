// Sheets made at random from a seed, shaped like the ones carriers and shops hand out but laid out
// in ways nobody wrote down: A4 or Letter either way round; one to six labels from 2 × 3 inches to
// 4 × 6 and A6, alike or mixed, framed or not, turned or not, in a grid or one after another with
// gaps from none (a thin cut line) to inches; each with text and one to three codes (Code 128, QR,
// Data Matrix, PDF417) at printable module sizes; around them instructions, receipts, packing slips
// with a code of their own, ruled tables, logos and crop marks; or a sheet of stamps. Each sheet
// knows where it drew every code, and whose it is.
import fc from "fast-check";
import type { Barcode, Symbology } from "./barcodes";
import { moduleGrid, quietZone } from "./barcodes";
import { Sheet } from "./carrierPdfs";
import { drawLayoutLabel, labelTemplates, textInk } from "./layoutSheets";
import { logoPicture } from "./pictures";
import { a4, letter } from "./testPdfs";

export interface LabelSpec {
  /** Short and long side in inches, upright; for a measured label, its width and height as drawn unturned. */
  size: [number, number];
  /** A measured real label drawn in place of the generator's own layout: its index in `labelTemplates`. */
  template?: number;
  turned: boolean;
  framed: boolean;
  codes: Symbology[];
}

export type ExtraKind = "instructions" | "receipt" | "slip" | "table" | "logo";

export interface SheetSpec {
  paper: "A4" | "Letter";
  landscape: boolean;
  /** A sheet of this many small stamps, each with a matrix code, instead of labels; 0 for labels. */
  stamps: number;
  /** All labels the first one's size, set out with the same gaps. */
  alike: boolean;
  labels: LabelSpec[];
  /** Between neighbours in a row, and between rows, in inches; 0 puts a dashed cut line between touching labels. */
  gapIn: number;
  rowGapIn: number;
  extras: ExtraKind[];
  cropMarks: boolean;
  /** Makes the codes' values. */
  serial: number;
}

/** A code drawn on a sheet: its value, whose it is, and where it lies in points from the page's top left corner. */
export interface DrawnCode {
  barcode: Barcode;
  /** The index of its label, or -1 for a packing slip's code. */
  owner: number;
  box: Box;
}

/** A rectangle of the page, in points from its top left corner. */
export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface GeneratedSheet {
  spec: SheetSpec;
  bytes: Uint8Array;
  pageSize: [number, number];
  /** How many labels were placed (those that did not fit the page are left out). */
  labels: number;
  codes: DrawnCode[];
  /** Where each placed label's address block lies: its heading, its lines and the rule under them. */
  addresses: Box[];
}

const stockSizes: [number, number][] = [[4, 6], [105 / 25.4, 148 / 25.4]];
const inch = 72;

const labelSpec: fc.Arbitrary<LabelSpec> = fc.record({
  size: fc.oneof(
    fc.constantFrom(...stockSizes),
    fc.tuple(fc.integer({ min: 20, max: 40 }), fc.integer({ min: 30, max: 60 })).map(([s, l]): [number, number] => [s / 10, Math.max(l / 10, (s / 10) * 1.2)]),
  ),
  turned: fc.boolean(),
  framed: fc.boolean(),
  codes: fc.uniqueArray(fc.constantFrom<Symbology>("code128", "qrcode", "datamatrix", "pdf417"), { minLength: 1, maxLength: 3 }),
});

export const sheetSpec: fc.Arbitrary<SheetSpec> = fc.record({
  paper: fc.constantFrom("A4", "Letter"),
  landscape: fc.boolean(),
  stamps: fc.oneof({ weight: 9, arbitrary: fc.constant(0) }, { weight: 1, arbitrary: fc.integer({ min: 12, max: 40 }) }),
  alike: fc.boolean(),
  labels: fc.array(labelSpec, { minLength: 1, maxLength: 6 }),
  gapIn: fc.oneof(fc.constant(0), fc.integer({ min: 1, max: 15 }).map((g) => g / 10)),
  rowGapIn: fc.oneof(fc.constant(0), fc.integer({ min: 1, max: 30 }).map((g) => g / 10)),
  extras: fc.array(fc.constantFrom<ExtraKind>("instructions", "receipt", "slip", "table", "logo"), { maxLength: 3 }),
  cropMarks: fc.boolean(),
  serial: fc.integer({ min: 0, max: 9999 }),
});

/**
 * Sheets whose labels stand apart by half an inch or more, each carrying a Code 128 or a matrix
 * code, without crop marks and with no blocks of uncoded text beside them (slips and logos may be
 * there): the ones the block search is held to in every test run.
 */
export const apartSheetSpec = sheetSpec
  .filter((spec) => spec.gapIn >= 0.5 && spec.rowGapIn >= 0.5 && spec.labels.every((label) => label.codes.some((code) => code !== "pdf417")))
  .map((spec) => ({ ...spec, cropMarks: false, extras: spec.extras.filter((extra) => extra === "slip" || extra === "logo") }));

/** A measured label's size drawn at a stock's size: shrunk to fit 4 × 6 inches (either way round) when larger, as printed. */
function templateSize(template: number): [number, number] {
  const [w, h] = labelTemplates[template].size.map((pt) => pt / inch);
  const scale = Math.min(1, Math.max(Math.min(4.2 / w, 6.3 / h), Math.min(6.3 / w, 4.2 / h)));
  return [w * scale, h * scale];
}

/**
 * Sheets as `sheetSpec` makes them, with some of their labels (about one in two) measured real
 * labels in place of the generator's own: the structures of real carriers' labels (an address
 * part and a code part with a wide band between, two columns, big routing text, banners) on
 * sheets laid out at random. `readableOnly` takes only labels whose codes read once drawn.
 */
export function realLabelSheetSpec(readableOnly = false): fc.Arbitrary<SheetSpec> {
  const choices = labelTemplates.flatMap((template, k) => (!readableOnly || template.readable ? [k] : []));
  const choice = fc.option(fc.constantFrom(...choices), { freq: 2 });
  return fc.tuple(sheetSpec, fc.array(choice, { minLength: 6, maxLength: 6 })).map(([spec, templates]) => ({
    ...spec,
    labels: spec.labels.map((label, k) => {
      const template = templates[k];
      return template === null ? label : { ...label, template, size: templateSize(template) };
    }),
  }));
}

const words = "the parcel must be handed in at a post office or parcel shop within seven days of printing this label keep the receipt".split(" ");
const sentence = (n: number, from: number) => Array.from({ length: n }, (_, k) => words[(from + k * 7) % words.length]).join(" ");

/** A code's value for a label: long enough to be real, short enough to fit `widthPt` at `module` points a module. */
function fittedCode(symbology: Symbology, seed: string, widthPt: number, module: number): Barcode | undefined {
  for (let digits = 18; digits >= 6; digits -= 2) {
    const text = symbology === "code128" ? seed.replace(/\D/g, "").padEnd(digits, "7").slice(0, digits) : `${seed}-${"X".repeat(digits - 6)}`;
    const barcode = { symbology, text };
    if (moduleGrid(barcode).columns * module <= widthPt) return barcode;
  }
  return undefined;
}

/** Module sizes in points: bars of Code 128, and squares of the matrix and stacked codes. */
const moduleOf: Record<Symbology, number> = { code128: 1, qrcode: 2, datamatrix: 2.2, pdf417: 1 };

interface Placed {
  x: number;
  /** From the page's top. */
  top: number;
  width: number;
  height: number;
}

/** Draws `draw` in a box of `width` × `height` (upright) whose own origin is its lower left corner, turned a quarter when `turned`. */
function inBox(sheet: Sheet, pageHeight: number, at: Placed, turned: boolean, draw: () => void) {
  const bottom = pageHeight - at.top - at.height;
  sheet.transformed(turned ? [0, 1, -1, 0, at.x + at.width, bottom] : [1, 0, 0, 1, at.x, bottom], draw);
}

/**
 * The box, in page points from the top left, of the ink of a code drawn with its quiet zone at
 * (u, v), size w × h, in a box's own upright space.
 */
function codeBox(at: Placed, turned: boolean, barcode: Barcode, module: number, u: number, v: number, w: number, h: number) {
  const q = quietZone[barcode.symbology] * module;
  const across = moduleGrid(barcode).rows === 1 ? 0 : q;
  return pageBox(at, turned, u + q, v + across, w - 2 * q, h - 2 * across);
}

/** The box, in page points from the top left, of a rectangle drawn at (u, v) size w × h in a box's own upright space. */
function pageBox(at: Placed, turned: boolean, u: number, v: number, w: number, h: number) {
  // Own space: origin at the lower left, y up. Turned: own (u, v) lands at page (x + width − v, bottom + u).
  if (!turned) return { x: at.x + u, y: at.top + at.height - v - h, width: w, height: h };
  return { x: at.x + at.width - v - h, y: at.top + at.height - u - w, width: h, height: w };
}

/**
 * A measured label drawn in its place, scaled to fill it, turned a quarter when `turned`, a frame
 * round it when `framed`; its codes, and the box of all its text's ink, which its crop must hold whole.
 */
function drawTemplateLabel(sheet: Sheet, spec: LabelSpec, template: number, index: number, serial: number, pageHeight: number, outer: Placed): { codes: DrawnCode[]; address: Box } {
  const [tw, th] = labelTemplates[template].size;
  // Drawn inside a margin of its box, as a label's print stands inside its cut, a frame between.
  const margin = 8;
  const at = { x: outer.x + margin, top: outer.top + margin, width: outer.width - 2 * margin, height: outer.height - 2 * margin };
  const scale = Math.min(spec.turned ? at.height / tw : at.width / tw, spec.turned ? at.width / th : at.height / th);
  const bottom = pageHeight - at.top - at.height;
  const matrix: [number, number, number, number, number, number] = spec.turned ? [0, scale, -scale, 0, at.x + at.width, bottom] : [scale, 0, 0, scale, at.x, bottom];
  // A point of the label's own space (points from its box's top left) on the page, from the page's
  // top left; the label stands on its box's foot, as the matrix draws it.
  const onPage = (x: number, y: number): [number, number] => (spec.turned
    ? [at.x + at.width - scale * (th - y), at.top + at.height - scale * x]
    : [at.x + scale * x, at.top + at.height - scale * (th - y)]);
  const boxOf = ([x0, y0, x1, y1]: [number, number, number, number]): Box => {
    const [[ax, ay], [bx, by]] = [onPage(x0, y0), onPage(x1, y1)];
    return { x: Math.min(ax, bx), y: Math.min(ay, by), width: Math.abs(bx - ax), height: Math.abs(by - ay) };
  };
  if (spec.framed) inBox(sheet, pageHeight, outer, false, () => sheet.box(4, 4, outer.width - 8, outer.height - 8, 1.5));
  // Each code's value made the sheet's own, so that two copies of one template are told apart by what they read.
  const drawn = drawLayoutLabel(sheet, labelTemplates[template], matrix, `${serial}-${index}-`);
  const codes = drawn.map(({ barcode, element }) => ({ barcode, owner: index, box: boxOf(element.box) }));
  const { layout, label } = labelTemplates[template];
  const ids = new Set(layout.labels[label].elements);
  const [x0, y0] = layout.labels[label].box;
  const texts = layout.elements.filter((e) => ids.has(e.id) && e.kind === "text").map(textInk).map((box) => [box[0] - x0, box[1] - y0, box[2] - x0, box[3] - y0]);
  const all: [number, number, number, number] = [Math.min(...texts.map((b) => b[0])), Math.min(...texts.map((b) => b[1])), Math.max(...texts.map((b) => b[2])), Math.max(...texts.map((b) => b[3]))];
  return { codes, address: texts.length ? boxOf(all) : codes[0].box };
}

function drawLabel(sheet: Sheet, spec: LabelSpec, index: number, serial: number, pageHeight: number, at: Placed): { codes: DrawnCode[]; address: Box } {
  if (spec.template !== undefined) return drawTemplateLabel(sheet, spec, spec.template, index, serial, pageHeight, at);
  const [w, h] = [spec.size[0] * inch, spec.size[1] * inch];
  const margin = 0.15 * inch;
  const codes: DrawnCode[] = [];
  // From the rule under the address to the heading's capitals, across the rule's length.
  const ruleAt = h - margin - 16 - 3 * 8.5 * 1.25 - 5;
  const address = pageBox(at, spec.turned, margin, ruleAt, w - 2 * margin, h - margin - 12 + 8 - ruleAt);
  inBox(sheet, pageHeight, at, spec.turned, () => {
    // A printed frame stands a little inside the label's cut.
    if (spec.framed) sheet.box(4, 4, w - 8, h - 8, 1.5);
    const top = h - margin;
    sheet.text(["PRIORITY", "PAKET", "EXPRESS", "COLIS"][index % 4], margin, top - 12, 12, true);
    sheet.lines(["Jordan Example", `${100 + index} Harbor Blvd`, "Oakland CA 94607"], margin, top - 16, 8.5);
    // A rule across the label under the address, as labels part their sections.
    sheet.rule(margin, top - 16 - 3 * 8.5 * 1.25 - 5, w - 2 * margin, 1);
    let floor = margin;
    const ceiling = top - 16 - 3 * 8.5 * 1.25 - 12;
    const inner = w - 2 * margin;
    const matrices: Barcode[] = [];
    for (const [k, symbology] of spec.codes.entries()) {
      const barcode = fittedCode(symbology, `${serial}${index}${k}${serial * 7 + index}`, inner, moduleOf[symbology]);
      if (!barcode) continue;
      if (symbology === "qrcode" || symbology === "datamatrix") {
        matrices.push(barcode);
        continue;
      }
      const grid = moduleGrid(barcode);
      const module = moduleOf[symbology];
      // A stacked code's rows are already several modules tall.
      const height = symbology === "code128" ? 0.5 * inch : grid.rows * module;
      if (floor + height > ceiling) continue;
      if (symbology === "code128") sheet.bars(barcode, margin, floor, module, height);
      else sheet.barcodeImage(barcode, 2, module, margin, floor);
      codes.push({ barcode, owner: index, box: codeBox(at, spec.turned, barcode, module, margin, floor, grid.columns * module, height) });
      floor += height + 6;
    }
    let x = margin;
    if (!codes.length && !matrices.length) {
      // Whatever codes were asked for, a label carries one.
      const barcode = fittedCode("code128", `${serial}${index}${serial * 3}`, inner, 1)!;
      sheet.bars(barcode, margin, floor, 1, 0.5 * inch);
      codes.push({ barcode, owner: index, box: codeBox(at, spec.turned, barcode, 1, margin, floor, moduleGrid(barcode).columns, 0.5 * inch) });
    }
    for (const barcode of matrices) {
      const grid = moduleGrid(barcode);
      const side = grid.columns * moduleOf[barcode.symbology];
      if (x + side > w - margin || floor + side > ceiling) continue;
      sheet.bars(barcode, x, floor, moduleOf[barcode.symbology], side);
      codes.push({ barcode, owner: index, box: codeBox(at, spec.turned, barcode, moduleOf[barcode.symbology], x, floor, side, side) });
      x += side + 6;
    }
  });
  return { codes, address };
}

const extraSizes: Record<ExtraKind, [number, number]> = {
  instructions: [3.6, 2.2], receipt: [2.6, 3.4], slip: [3.4, 3.4], table: [6.2, 2.4], logo: [1.4, 0.7],
};

function drawExtra(sheet: Sheet, kind: ExtraKind, serial: number, pageHeight: number, at: Placed): DrawnCode[] {
  const { width: w, height: h } = at;
  const codes: DrawnCode[] = [];
  inBox(sheet, pageHeight, at, false, () => {
    switch (kind) {
      case "instructions":
        sheet.text("How to send your parcel", 0, h - 12, 11, true);
        for (let i = 0; i < 9; i++) sheet.text(sentence(9, i), 0, h - 30 - i * 12, 8);
        break;
      case "receipt":
        sheet.box(0, 0, w, h, 0.75);
        sheet.text("RECEIPT", 10, h - 20, 12, true);
        for (let i = 0; i < 12; i++) sheet.text(`${sentence(3, i)} ...... ${(i * 1.37 + 2).toFixed(2)}`, 10, h - 40 - i * 13, 8);
        break;
      case "slip": {
        sheet.box(0, 0, w, h, 0.75);
        sheet.text("Packing slip", 10, h - 20, 12, true);
        for (let i = 0; i < 8; i++) sheet.text(`${i + 1} x ${sentence(3, i * 2)}`, 10, h - 40 - i * 13, 8);
        const barcode = fittedCode("code128", `9${serial}0${serial}`, w - 20, 1)!;
        sheet.bars(barcode, 10, 10, 1, 0.45 * inch);
        codes.push({ barcode, owner: -1, box: codeBox(at, false, barcode, 1, 10, 10, moduleGrid(barcode).columns, 0.45 * inch) });
        break;
      }
      case "table":
        for (let i = 0; i < 10; i++) {
          sheet.text(`${i + 1}   ${sentence(4, i)}   ${(i * 3.1 + 1).toFixed(2)}`, 4, h - 13 - i * 17, 8);
          sheet.rule(0, h - 17 - i * 17, w, 0.3);
        }
        break;
      case "logo":
        sheet.image(logoPicture(280, 140, "SHOP", [40, 90, 200], [255, 255, 255]), [w, h, 0, 0]);
        break;
    }
  });
  return codes;
}

/** A dashed line half a point thick from (x0, top0) to (x1, top1), points from the page's top left, upright or level. */
function dashes(sheet: Sheet, pageHeight: number, x0: number, top0: number, x1: number, top1: number) {
  if (x0 === x1) for (let y = top0; y + 4 <= top1; y += 8) sheet.rule(x0 - 0.25, pageHeight - y - 4, 0.5, 4);
  else for (let x = x0; x + 4 <= x1; x += 8) sheet.rule(x, pageHeight - top0 - 0.25, 4, 0.5);
}

function drawCropMarks(sheet: Sheet, pageHeight: number, at: Placed) {
  const [off, len] = [0.12 * inch, 0.2 * inch];
  const bottom = pageHeight - at.top - at.height;
  for (const x of [at.x, at.x + at.width]) {
    for (const y of [bottom, bottom + at.height]) {
      const sx = x === at.x ? -1 : 1;
      const sy = y === bottom ? -1 : 1;
      sheet.rule(sx < 0 ? x - off - len : x + off, y - 0.25, len, 0.5);
      sheet.rule(x - 0.25, sy < 0 ? y - off - len : y + off, 0.5, len);
    }
  }
}

/** Stamps 1.3 × 1 inch, each framed, with a Data Matrix and its value, as many as fit up to `count`. */
function drawStamps(sheet: Sheet, count: number, serial: number, [pageWidth, pageHeight]: [number, number]): DrawnCode[] {
  const codes: DrawnCode[] = [];
  const [w, h, gap, margin] = [1.3 * inch, 1 * inch, 0.15 * inch, 0.5 * inch];
  const columns = Math.floor((pageWidth - 2 * margin + gap) / (w + gap));
  for (let i = 0; i < count; i++) {
    const at = { x: margin + (i % columns) * (w + gap), top: margin + Math.floor(i / columns) * (h + gap), width: w, height: h };
    if (at.top + h > pageHeight - margin) break;
    const barcode: Barcode = { symbology: "datamatrix", text: `ST${serial}-${i}` };
    inBox(sheet, pageHeight, at, false, () => {
      sheet.box(0, 0, w, h, 0.5);
      const side = moduleGrid(barcode).columns * 2.5;
      sheet.bars(barcode, 6, h - 6 - side, 2.5, side);
      sheet.lines(["POSTAGE", "1.10 EUR"], 12 + side, h - 4, 7, true);
      codes.push({ barcode, owner: -1, box: codeBox(at, false, barcode, 2.5, 6, h - 6 - side, side, side) });
    });
  }
  return codes;
}

/** The sheet a spec describes, drawn with pdf-lib. */
export async function generateSheet(spec: SheetSpec): Promise<GeneratedSheet> {
  const paper = spec.paper === "A4" ? a4 : letter;
  const pageSize: [number, number] = spec.landscape ? [paper[1], paper[0]] : [paper[0], paper[1]];
  const [pageWidth, pageHeight] = pageSize;
  const sheet = await Sheet.create({ size: pageSize });
  if (spec.stamps) {
    const codes = drawStamps(sheet, spec.stamps, spec.serial, pageSize);
    return { spec, bytes: await sheet.save(), pageSize, labels: 0, codes, addresses: [] };
  }
  const margin = 0.35 * inch;
  const gap = spec.gapIn * inch;
  const rowGap = spec.rowGapIn * inch;
  const labels = spec.alike ? spec.labels.map((label) => ({ ...label, size: spec.labels[0].size, template: spec.labels[0].template })) : spec.labels;
  // Labels first, then what goes around them, row after row while they fit.
  const items = [
    ...labels.map((label) => ({ label, size: label.turned ? [label.size[1], label.size[0]] : label.size })),
    ...spec.extras.map((extra) => ({ extra, size: extraSizes[extra] })),
  ];
  const codes: DrawnCode[] = [];
  const addresses: Box[] = [];
  const placedLabels: Placed[] = [];
  let [x, top, rowHeight] = [margin, margin, 0];
  let previous: (Placed & { label: boolean }) | undefined;
  // The bottom of the row above, once there is one.
  let rowAbove: number | undefined;
  // Labels may touch (parted by cut lines); what goes around them keeps a little way off.
  const apart = 0.25 * inch;
  for (const item of items) {
    const [w, h] = [item.size[0] * inch, item.size[1] * inch];
    const isExtra = "extra" in item;
    if (isExtra && previous?.label) x += Math.max(0, apart - gap);
    if (x + w > pageWidth - margin) [x, top, rowHeight, previous, rowAbove] = [margin, top + rowHeight + (isExtra ? Math.max(rowGap, apart) : rowGap), 0, undefined, top + rowHeight];
    // What goes around labels keeps off the row above too, though labels in its row touch that row.
    const itemTop = isExtra && rowAbove !== undefined ? Math.max(top, rowAbove + Math.max(rowGap, apart)) : top;
    if (x + w > pageWidth - margin || itemTop + h > pageHeight - margin) continue;
    const at = { x, top: itemTop, width: w, height: h };
    // Touching neighbours are parted by a dashed cut line along the edge they share, stopping short of its ends.
    if (previous && gap === 0 && !isExtra) dashes(sheet, pageHeight, x, top + 6, x, top + Math.min(h, previous.height) - 6);
    if (top > margin && rowGap === 0 && !isExtra) dashes(sheet, pageHeight, x + 6, top, x + w - 6, top);
    if ("label" in item && item.label) {
      const drawn = drawLabel(sheet, item.label, placedLabels.length, spec.serial, pageHeight, at);
      codes.push(...drawn.codes);
      addresses.push(drawn.address);
      placedLabels.push(at);
    } else if ("extra" in item && item.extra) {
      codes.push(...drawExtra(sheet, item.extra, spec.serial, pageHeight, at));
    }
    previous = { ...at, label: !isExtra };
    x += w + gap;
    rowHeight = Math.max(rowHeight, itemTop - top + h);
  }
  // Marks reach 0.32 inches out from each corner: only where neighbours leave room for both.
  if (spec.cropMarks && gap >= 0.7 * inch && rowGap >= 0.7 * inch) for (const at of placedLabels) drawCropMarks(sheet, pageHeight, at);
  return { spec, bytes: await sheet.save(), pageSize, labels: placedLabels.length, codes, addresses };
}

/** What went wrong with a sheet's outcome, by kind; nothing when each label printed on a page of its own. */
export type Fault = "stamps split" | "label dropped" | "label split" | "labels on one page" | "page without a code" | "sheet whole" | "address cut off";

/** A page of the outcome: the codes on it, by their place on the sheet (a crop) or by their values as read. */
export type Holds = (code: DrawnCode) => boolean;

/**
 * The faults of an outcome of `pages` pages, each known by which of the sheet's codes it holds:
 * a stamp sheet prints whole on one page; otherwise every label prints on a page of its own,
 * which holds all of its codes and none of another label's, and every page holds a code. When the
 * pages' crops are given, a label's page must hold its address block as well.
 */
export function faultsOf(sheet: GeneratedSheet, pages: Holds[], crops?: Box[]): Fault[] {
  const faults = new Set<Fault>();
  if (sheet.spec.stamps) return pages.length === 1 ? [] : ["stamps split"];
  for (let label = 0; label < sheet.labels; label++) {
    const own = sheet.codes.filter((code) => code.owner === label);
    const holding = pages.filter((holds) => own.some(holds));
    const alone = pages.findIndex((holds) => own.every(holds) && !sheet.codes.some((code) => code.owner >= 0 && code.owner !== label && holds(code)));
    if (!holding.length) faults.add("label dropped");
    else if (!holding.some((holds) => own.every(holds))) faults.add("label split");
    else if (alone < 0) faults.add(pages.length === 1 && sheet.labels > 1 ? "sheet whole" : "labels on one page");
    else if (crops && !boxHolds(crops[alone], sheet.addresses[label])) faults.add("address cut off");
  }
  if (pages.some((holds) => !sheet.codes.some(holds))) faults.add("page without a code");
  return [...faults];
}

/** Whether `box` lies whole inside `crop`, give or take a point. */
const boxHolds = (crop: Box, box: Box) =>
  box.x >= crop.x - 1 && box.y >= crop.y - 1 && box.x + box.width <= crop.x + crop.width + 1 && box.y + box.height <= crop.y + crop.height + 1;

/** A crop of the sheet's render at 144 dpi, in points from the page's top left corner. */
export const cropInPoints = ({ x, y, width, height }: Box): Box => ({ x: x / 2, y: y / 2, width: width / 2, height: height / 2 });

/** A page known by its crop of the sheet, in points from the page's top left corner: it holds the codes lying whole inside it. */
export const cropHolds = (crop: Box): Holds => ({ box }) => boxHolds(crop, box);
