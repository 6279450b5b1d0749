// The label that the CCITT fixtures carry, as one bit a sample: what postal label services send as
// Group 4 images. Ghostscript encodes it in the browser tests' global set-up.
import { type Barcode, barcodeSamples } from "./barcodes";

/** The codes on the CCITT labels. */
export const ccittCodes: Barcode[] = [
  { symbology: "code128", text: "RR123456785DE" },
  { symbology: "datamatrix", text: "DEA5AF0123456789ABCD0095" },
];

/** A label at 200 dpi as one bit a sample (1 black), `width` × `height`, the label in the top left 800 × 1200. */
export function labelBits(width: number, height: number): Uint8Array {
  const ink = new Uint8Array(width * height);
  const box = (x: number, y: number, w: number, h: number) => {
    for (let row = y; row < y + h; row++) ink.fill(1, row * width + x, row * width + x + w);
  };
  const symbol = (barcode: Barcode, x: number, y: number, w: number, h: number) => {
    const samples = barcodeSamples(barcode, w, h);
    for (let row = 0; row < h; row++) for (let col = 0; col < w; col++) if (samples[row * w + col] < 128) ink[(y + row) * width + x + col] = 1;
  };
  for (const [x, y, w, h] of [[20, 20, 760, 6], [20, 1174, 760, 6], [20, 20, 6, 1160], [774, 20, 6, 1160]]) box(x, y, w, h); // frame
  box(20, 300, 760, 4);
  for (let line = 0; line < 5; line++) box(60, 80 + line * 40, 260 + 50 * (line % 3), 20); // address lines
  symbol(ccittCodes[1], 290, 360, 220, 220);
  box(20, 640, 760, 4);
  symbol(ccittCodes[0], 60, 700, 680, 300);
  return ink;
}

