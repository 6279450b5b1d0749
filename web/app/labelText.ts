// Texts the views derive from state.
import { roundHalfUp } from "../shared/names";
import type { LabelCandidate, ParseMethod, PrinterDpi, WholeSheetReason } from "../shared/types";

/** "612 × 792 pt (Letter)": width first, as the page is laid out. */
export function sourcePageLine(candidate: Pick<LabelCandidate, "pageWidthPt" | "pageHeightPt" | "sheetSize">): string {
  return `${roundHalfUp(candidate.pageWidthPt)} × ${roundHalfUp(candidate.pageHeightPt)} pt (${candidate.sheetSize})`;
}

export function methodLine(method: ParseMethod): string {
  return method === "embedded-image" ? "Embedded label image" : "Page render + whitespace crop";
}

const counted = (n: number, one: string) => `${n} ${one}${n === 1 ? "" : "s"}`;

/**
 * "4 labels on this sheet · each prints on its own page", or "1 label and 1 coded slip on this
 * sheet · …" when `slips` of the pages hold a slip or receipt; nothing for a single label.
 */
export function labelCountLine(count: number, slips = 0): string | undefined {
  if (count <= 1) return undefined;
  const what = slips ? `${counted(count - slips, "label")} and ${counted(slips, "coded slip")}` : `${count} labels`;
  return `${what} on this sheet · each prints on its own page`;
}

/** Said of a page that holds a part beside the label image, with a barcode of its own, rather than a label. */
export const slipPageLine = "Beside the label: a slip or receipt with a barcode of its own";

/** Whether page `index` (from 0) of the candidate holds a slip rather than a label. */
export const isSlipPage = (candidate: Pick<LabelCandidate, "labelCount" | "slipCount">, index: number) =>
  index >= candidate.labelCount - (candidate.slipCount ?? 0);

/** "Page 1 of 4 — only the first page is read", for a PDF of more than one page; nothing for one page. */
export function pageCountLine(pageCount: number | undefined): string | undefined {
  return pageCount && pageCount > 1 ? `Page 1 of ${pageCount} — only the first page is read` : undefined;
}

/** "As printed · 203 dpi": the review shows the printer's dots. */
export function printedLine(dpi: PrinterDpi): string {
  return `As printed · ${dpi} dpi`;
}

const wholeSheetReasons: Record<WholeSheetReason, string> = {
  "no codes": "no barcode on it",
  "no label": "no part of it has a label's size and a barcode",
  "codes outside labels": "a barcode on it lies outside every label found",
  "many items": "many small coded items alike, such as stamps",
  "too busy": "too much on it to search for labels in time",
};

/** "Whole sheet on one page — no barcode on it": why no labels were taken out of the sheet. */
export function wholeSheetLine(reason: WholeSheetReason): string {
  return `Whole sheet on one page — ${wholeSheetReasons[reason]}`;
}
