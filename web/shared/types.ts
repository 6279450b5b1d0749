// Types shared by the app, extraction and printing.

export type SheetSize = "A4" | "Letter";

/** "embedded-image": the label came from an image object; "page-crop": the page was rendered and cropped. */
export type ParseMethod = "embedded-image" | "page-crop";

/** A label ready to print. */
export interface LabelCandidate {
  fileName: string;
  /** Page 1's size in points at scale 1, page rotation applied, unrounded. */
  pageWidthPt: number;
  pageHeightPt: number;
  sheetSize: SheetSize;
  parseMethod: ParseMethod;
  /** The first finished 1200 × 1800 label raster as a PNG data URL: what the views preview first. */
  labelPreviewUrl: string;
  /** Every finished label of the sheet, in reading order, the first being `labelPreviewUrl`; each prints on a page of its own. */
  labelUrls: string[];
}

export type ExtractionResult =
  | { ok: true; candidate: LabelCandidate }
  | { ok: false; reason: string; fileName: string };

/** One image painted on page 1. */
export interface ImagePlacement {
  /** The engine's id of a stored image, or "__inline_" and the operation's index for an inline image. */
  objId: string;
  pixelWidth: number;
  pixelHeight: number;
  /** Lengths of the image's bottom and left edges on the page, in points. */
  drawWidthPt: number;
  drawHeightPt: number;
}

/** The stored options; unknown keys found in storage are carried along. */
export interface Settings {
  autoPrint: boolean;
  [key: string]: unknown;
}

export interface Toast {
  tone: "ok" | "warn";
  message: string;
}
