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

/** "4 labels on this sheet · each prints on its own page"; nothing for a single label. */
export function labelCountLine(count: number): string | undefined {
  return count > 1 ? `${count} labels on this sheet · each prints on its own page` : undefined;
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
