// Size tests for sheets and labels. Every test ignores orientation.
import type { SheetSize } from "../../shared/types";

export const a4Sheet = { short: 595.28, long: 841.89 } as const;
export const letterSheet = { short: 612, long: 792 } as const;
export const sizeTolerance = 0.05;
export const labelSizePt = { short: 288, long: 432 } as const;
export const labelAspect = 432 / 288;
export const aspectTolerance = 0.08;

/** Whether width × height is refShort × refLong within the size tolerance, either way round. */
export function matchesSheet(width: number, height: number, refShort: number, refLong: number): boolean {
  const short = Math.min(width, height);
  const long = Math.max(width, height);
  return (
    Math.abs(short - refShort) / refShort <= sizeTolerance && Math.abs(long - refLong) / refLong <= sizeTolerance
  );
}

export function isSupportedSheet(width: number, height: number): boolean {
  return (
    matchesSheet(width, height, a4Sheet.short, a4Sheet.long) ||
    matchesSheet(width, height, letterSheet.short, letterSheet.long)
  );
}

/** A4 is tested first, so a size in both ranges is A4. */
export function sheetSizeOf(width: number, height: number): SheetSize {
  return matchesSheet(width, height, a4Sheet.short, a4Sheet.long) ? "A4" : "Letter";
}

/** Whether an image drawn width × height points large has the size of a 4 × 6 inch label. */
export function isLabelDrawSize(width: number, height: number): boolean {
  return matchesSheet(width, height, labelSizePt.short, labelSizePt.long);
}

/** Whether an image of width × height pixels has the 2:3 shape of a label. */
export function hasLabelAspect(width: number, height: number): boolean {
  const ratio = Math.max(width, height) / Math.min(width, height);
  return Math.abs(ratio - labelAspect) / labelAspect <= aspectTolerance;
}

/** The smallest label, short and long side in points (2 × 3 inches), and how far a drawing may fall short of it. */
export const smallestLabelPt = { short: 144, long: 216 } as const;

/** Whether an image drawn width × height points large is at least about the smallest label's size, either way round. */
export function isAtLeastSmallestLabel(width: number, height: number): boolean {
  const short = Math.min(width, height);
  const long = Math.max(width, height);
  return short >= (1 - sizeTolerance) * smallestLabelPt.short && long >= (1 - sizeTolerance) * smallestLabelPt.long;
}

/**
 * The pixels per inch of an image of `pixels` drawn `drawnPt` large, read along the longer sides of
 * both: the image may have been turned a quarter (by its matrix or the page's rotation) since its
 * drawn lengths were measured.
 */
export function imagePxPerInch([width, height]: [number, number], [drawnWidth, drawnHeight]: [number, number]): number {
  return (Math.max(width, height) * 72) / Math.max(drawnWidth, drawnHeight);
}

/** Whether an image drawn width × height points large covers most of a pageWidth × pageHeight page, as a scan of the sheet does. */
export function coversPage(width: number, height: number, pageWidth: number, pageHeight: number): boolean {
  return width * height >= 0.8 * pageWidth * pageHeight;
}
