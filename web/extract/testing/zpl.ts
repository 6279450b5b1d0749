// Reads back the graphics a ZPL label printer driver writes: each `~DG` download is one page's
// dots, hex digits with ZPL's compression. A set bit is a black dot.

export interface ZplGraphic {
  width: number;
  height: number;
  /** One byte a dot: 1 black, 0 paper. */
  dots: Uint8Array;
}

/** The count a run of G–Y (1–19) and g–z (20, 40 … 400) letters gives, or 0 for another character. */
function repeatCount(c: string): number {
  if (c >= "G" && c <= "Y") return c.charCodeAt(0) - 70;
  if (c >= "g" && c <= "z") return (c.charCodeAt(0) - 102) * 20;
  return 0;
}

function decodeRows(data: string, bytesPerRow: number, rows: number): Uint8Array {
  const digitsPerRow = bytesPerRow * 2;
  const hex = new Uint8Array(digitsPerRow * rows);
  let row = 0;
  let at = 0; // digits written in the current row
  let count = 0;
  const endRow = (fill: number) => {
    hex.fill(fill, row * digitsPerRow + at, (row + 1) * digitsPerRow);
    row++;
    at = 0;
  };
  for (const c of data) {
    if (row >= rows) break;
    const repeat = repeatCount(c);
    if (repeat) {
      count += repeat;
      continue;
    }
    if (c === ",") endRow(0);
    else if (c === "!") endRow(15);
    else if (c === ":") {
      if (row > 0) hex.copyWithin(row * digitsPerRow, (row - 1) * digitsPerRow, row * digitsPerRow);
      row++;
      at = 0;
    } else if (/[0-9A-F]/.test(c)) {
      const value = parseInt(c, 16);
      for (let n = Math.max(1, count); n > 0 && row < rows; n--) {
        hex[row * digitsPerRow + at++] = value;
        if (at === digitsPerRow) {
          row++;
          at = 0;
        }
      }
    }
    count = 0;
  }
  return hex;
}

/** Every graphic downloaded in a ZPL job, in order. */
export function zplGraphics(zpl: string): ZplGraphic[] {
  const graphics: ZplGraphic[] = [];
  const header = /~DG[^,]*,(\d+),(\d+),/g;
  for (let match; (match = header.exec(zpl)); ) {
    const [total, bytesPerRow] = [Number(match[1]), Number(match[2])];
    const height = total / bytesPerRow;
    const end = zpl.indexOf("^", header.lastIndex);
    const hex = decodeRows(zpl.slice(header.lastIndex, end < 0 ? undefined : end).replace(/[^0-9A-Za-z,!:]/g, ""), bytesPerRow, height);
    const width = bytesPerRow * 8;
    const dots = new Uint8Array(width * height);
    for (let i = 0; i < dots.length; i++) dots[i] = (hex[i >> 2] >> (3 - (i & 3))) & 1;
    graphics.push({ width, height, dots });
  }
  return graphics;
}

/** The graphic as RGBA pixels, black dots black, for a barcode reader or a picture. */
export function graphicRgba({ width, height, dots }: ZplGraphic): Uint8ClampedArray {
  const rgba = new Uint8ClampedArray(width * height * 4).fill(255);
  for (let i = 0; i < dots.length; i++) if (dots[i]) rgba.fill(0, i * 4, i * 4 + 3);
  return rgba;
}
