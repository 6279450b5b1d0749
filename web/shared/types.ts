// Types shared by the app, extraction and printing.

export type SheetSize = "A4" | "Letter";

/** "embedded-image": the label came from an image object; "page-crop": the page was rendered and cropped. */
export type ParseMethod = "embedded-image" | "page-crop";

/** A label printer's resolution in dots per inch: 8 or 12 dots a millimetre. */
export type PrinterDpi = 203 | 300;

/** Why a sheet prints whole rather than label by label. */
export type WholeSheetReason = "no codes" | "no label" | "codes outside labels" | "many items" | "too busy";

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
  /** How many labels the sheet holds, in reading order, the first being `labelPreviewUrl`; each prints on a page of its own. */
  labelCount: number;
  /** Why the sheet prints whole on one page, when a page render found no labels to take out of it. */
  wholeSheet?: WholeSheetReason;
  /**
   * How many of the pages, after the labels, hold what carries a barcode of its own beside the
   * label image (a packing or return slip, a receipt) rather than a label.
   */
  slipCount?: number;
  /** How many pages the PDF has; only the first is read. */
  pageCount?: number;
  /** The printer resolution the print images are made for. */
  printDpi: PrinterDpi;
  /**
   * For each label, what prints: one bit a dot on the printer's 4 × 6 inch grid, as a PNG data URL.
   * Made after the first label is offered; never rejects (the labels' previews stand in should
   * making them fail).
   */
  printImages: Promise<string[]>;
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
  /** The box the image covers, in the page's own coordinates (points, y upwards): [x0, y0, x1, y1]. */
  boxPt?: [number, number, number, number];
}

/** The stored options; unknown keys found in storage are carried along. */
export interface Settings {
  autoPrint: boolean;
  /** The label printer's resolution; 203 unless 300 is stored. */
  printerDpi: PrinterDpi;
  [key: string]: unknown;
}

export interface Toast {
  tone: "ok" | "warn";
  /** The file the notice is about, shown before the message and set apart from its direction. */
  fileName?: string;
  message: string;
}
