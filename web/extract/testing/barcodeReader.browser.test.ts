// The test reader on print images whose codes a zxing decode of the picture or of its tiles
// misses: each must be read, as a scanner aimed at it reads it.
import { expect, it } from "vitest";
import { moduleGrid, type Barcode } from "./barcodes";
import { readBarcodes } from "./barcodeReader";
import { SheetRaster } from "./sheetRaster";

const qr: Barcode = { symbology: "qrcode", text: "99912269939-XXXXXXXXXXXX" };

it.each([[6.2, -10], [6.6, -11]])("reads a QR code of %f-dot modules whose quiet zone the picture's top edge cuts to 2.4 modules", (module, top) => {
  const s = new SheetRaster(812, 1218).code(300, top, moduleGrid(qr), module);
  expect(readBarcodes(s.data, s.width, s.height)).toEqual([qr]);
});
