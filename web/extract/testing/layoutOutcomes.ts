// The outcomes of measured layouts' sheets, for the tests and the bench: the block search's crops
// of a sheet's render, checked element by element; and the whole extraction's print images, read
// back for every label's codes and every slip's.
import { getDocument } from "pdfjs-dist";
import { extractLabel } from "../reading/extractLabel";
import { renderPage } from "../finish/finish";
import { labelCropsOf } from "../search/labelCrops";
import { createWhiteCanvas } from "../../shared/canvas";
import { readBarcodes } from "./barcodeReader";
import { canvasFromUrl } from "./canvasProbe";
import { layoutFaults } from "./layoutChecks";
import type { LayoutBox, LayoutCode, LayoutSheet } from "./layoutSheets";

/** The block search's crops of the sheet's render at 144 dpi, in points from the page's top left. */
export async function searchedCrops(bytes: Uint8Array) {
  const task = getDocument({ data: bytes.slice() });
  try {
    const render = await renderPage(await (await task.promise).getPage(1), 2);
    const { data } = render.getContext("2d")!.getImageData(0, 0, render.width, render.height);
    const { crops, whole } = labelCropsOf(data, render.width, render.height, 144);
    return { whole, crops: crops.map(({ x, y, width, height }): LayoutBox => [x / 2, y / 2, (x + width) / 2, (y + height) / 2]) };
  } finally {
    await task.destroy();
  }
}

/** The search's faults on the sheet. */
export async function searchFaults(sheet: LayoutSheet): Promise<string[]> {
  const { crops, whole } = await searchedCrops(sheet.bytes);
  return layoutFaults(sheet.layout, sheet.codes, crops, whole !== undefined);
}

const key = ({ barcode }: LayoutCode) => `${barcode.symbology} ${barcode.text}`;

/**
 * The codes of the sheet that read from its own render at 300 dpi, each in a window round it: a
 * made-up code squeezed into a measured box may not read even there, and then no print can show it.
 */
async function readableCodes(sheet: LayoutSheet): Promise<Set<string>> {
  const task = getDocument({ data: sheet.bytes.slice() });
  try {
    const page = await (await task.promise).getPage(1);
    const render = await renderPage(page, 300 / 72);
    const readable = new Set<string>();
    for (const code of sheet.codes) {
      const [x0, y0, x1, y1] = code.element.box.map((v) => (v * 300) / 72);
      const margin = 0.25 * 300;
      const [left, top] = [Math.max(0, Math.floor(x0 - margin)), Math.max(0, Math.floor(y0 - margin))];
      const [w, h] = [Math.min(render.width, Math.ceil(x1 + margin)) - left, Math.min(render.height, Math.ceil(y1 + margin)) - top];
      const { canvas, context } = createWhiteCanvas(w, h, true);
      context!.drawImage(render, left, top, w, h, 0, 0, w, h);
      if (readBarcodes(context!.getImageData(0, 0, w, h).data, w, h).some((read) => `${read.symbology} ${read.text}` === key(code))) readable.add(key(code));
      canvas.width = 0;
    }
    return readable;
  } finally {
    await task.destroy();
  }
}

/**
 * What the print images show wrong: a label whose codes do not all read from one page of its own,
 * a slip's code read nowhere, a page of several without a code, a grid not printed whole. Codes that do not read from the sheet
 * itself are left out of the count.
 */
export async function printFaults(sheet: LayoutSheet): Promise<string[]> {
  const result = await extractLabel(new File([sheet.bytes as BlobPart], "sheet.pdf", { type: "application/pdf" }));
  if (!result.ok) return [`refused: ${result.reason}`];
  const urls = await result.candidate.printImages;
  // A sheet of many small labels alike prints whole on one page, too small for its codes to read.
  if (sheet.layout.kind === "grid") return urls.length === 1 ? [] : ["grid parted"];
  const pages: string[][] = [];
  for (const url of urls) {
    const dots = await canvasFromUrl(url);
    pages.push(readBarcodes(dots.getContext("2d")!.getImageData(0, 0, dots.width, dots.height).data, dots.width, dots.height).map((code) => `${code.symbology} ${code.text}`));
  }
  const faultsAmong = (codes: LayoutCode[]) => {
    const faults = new Set<string>();
    sheet.layout.labels.forEach((_, k) => {
      const own = codes.filter((code) => code.element.owner === k).map(key);
      const others = codes.filter((code) => typeof code.element.owner === "number" && code.element.owner !== k).map(key);
      if (own.length && !pages.some((page) => own.every((code) => page.includes(code)) && !others.some((code) => page.includes(code)))) {
        faults.add(pages.some((page) => own.some((code) => page.includes(code))) ? "label codes not read on a page of its own" : "label codes unread");
      }
    });
    if (codes.some((code) => code.element.owner === "slip" && !pages.some((page) => page.includes(key(code))))) faults.add("slip code unread");
    // Each page of a sheet parted into pages shows a code; a page of instructions alone is waste.
    if (pages.length > 1 && pages.some((page) => !page.length)) faults.add("page without a code read");
    return [...faults];
  };
  const faults = faultsAmong(sheet.codes);
  if (!faults.length) return faults;
  const readable = await readableCodes(sheet);
  return faultsAmong(sheet.codes.filter((code) => readable.has(key(code))));
}
