// Texts and class lists the views derive from state.
import type { LabelCandidate, ParseMethod } from "../shared/types";

const roundHalfUp = (value: number) => Math.floor(value + 0.5);

/** "612 × 792 pt (Letter)": width first, as the page is laid out. */
export function sourcePageLine(candidate: Pick<LabelCandidate, "pageWidthPt" | "pageHeightPt" | "sheetSize">): string {
  return `${roundHalfUp(candidate.pageWidthPt)} × ${roundHalfUp(candidate.pageHeightPt)} pt (${candidate.sheetSize})`;
}

export function methodLine(method: ParseMethod): string {
  return method === "embedded-image" ? "Embedded label image" : "Page render + whitespace crop";
}

/** Joins the class-list parts that apply with single spaces. */
export function classNames(...parts: (string | false | null | undefined)[]): string {
  return parts.filter(Boolean).join(" ");
}
