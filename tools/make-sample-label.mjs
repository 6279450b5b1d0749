#!/usr/bin/env node
// Writes the built-in sample label: a PDF 1.3 US Letter landscape page with one 1200 × 1800 pixel
// grey-scale mock shipping label drawn at 4 × 6 inches. Everything is computed, so the output is
// the same on every run. Usage: node tools/make-sample-label.mjs OUTPUT.pdf
import { writeFileSync } from "node:fs";
import { deflateSync } from "node:zlib";
import { glyphCell, glyphHeight, glyphWidth } from "./bitmapFont.mjs";

export const labelWidth = 1200;
export const labelHeight = 1800;

// The picture is drawn in black and white at twice the size, then each 2 × 2 block is averaged:
// shapes whose edges fall on odd positions get grey edge pixels, as a rendered label would.
const W = labelWidth * 2;
const H = labelHeight * 2;

export function drawLabel() {
  const ink = new Uint8Array(W * H); // 1 = black, at double size

  const fill = (x, y, w, h, value = 1) => {
    for (let row = Math.max(0, y); row < Math.min(H, y + h); row++) {
      ink.fill(value, row * W + Math.max(0, x), row * W + Math.min(W, x + w));
    }
  };
  const box = (x, y, w, h, t) => {
    fill(x, y, w, t);
    fill(x, y + h - t, w, t);
    fill(x, y, t, h);
    fill(x + w - t, y, t, h);
  };
  // Text with square cells of `cell` double-size pixels, one blank cell between characters.
  const text = (string, x, y, cell, value = 1) => {
    [...string].forEach((char, index) => {
      const left = x + index * (glyphWidth + 1) * cell;
      for (let row = 0; row < glyphHeight; row++) {
        for (let column = 0; column < glyphWidth; column++) {
          if (glyphCell(char, column, row)) fill(left + column * cell, y + row * cell, cell, cell, value);
        }
      }
    });
  };
  const textWidth = (string, cell) => (string.length * (glyphWidth + 1) - 1) * cell;
  const centred = (string, y, cell, value = 1) => text(string, Math.round((W - textWidth(string, cell)) / 2), y, cell, value);

  let seed = 0x2f6b1d3;
  const random = () => {
    seed ^= seed << 13;
    seed ^= seed >>> 17;
    seed ^= seed << 5;
    return (seed >>> 0) / 4294967296;
  };

  // Frame: 4 pixels wide, its outer edge 20 pixels inside the picture's edges.
  box(40, 40, W - 80, H - 80, 8);

  // Sender block and postage block.
  text("FROM: SAMPLE SENDER", 97, 111, 9);
  text("100 EXAMPLE STREET", 97, 211, 9);
  text("SAMPLETOWN, ST 00000", 97, 311, 9);
  box(1560, 90, 740, 490, 6);
  text("POSTAGE", 1663, 161, 13);
  text("PAID", 1781, 301, 13);
  text("PERMIT NO. 0000", 1619, 461, 7);
  fill(48, 620, W - 96, 8);

  // Service banner, white on black.
  fill(48, 670, W - 96, 200);
  centred("SAMPLE PRIORITY", 711, 17, 0);

  // Recipient block.
  text("SHIP TO:", 97, 961, 9);
  text("SAMPLE RECIPIENT", 97, 1081, 15);
  text("200 PLACEHOLDER AVENUE", 97, 1261, 13);
  text("EXAMPLE CITY, ST 00000-0000", 97, 1421, 11);
  fill(48, 1660, W - 96, 8);

  // Tracking section: a one-dimensional barcode and an all-zero tracking number.
  text("TRACKING #", 97, 1721, 9);
  for (let x = 201; x < 2200; ) {
    const bar = 7 * (1 + Math.floor(random() * 3));
    const gap = 7 * (1 + Math.floor(random() * 4));
    if (x + bar > 2200) break;
    fill(x, 1841, bar, 500);
    x += bar + gap;
  }
  centred("0000 0000 0000 0000 0000 00", 2501, 11);
  fill(48, 2720, W - 96, 8);

  // Two-dimensional code block: 25 × 25 modules with three finder squares.
  const module = 24;
  const left = 121;
  const top = 2781;
  for (let row = 0; row < 25; row++) {
    for (let column = 0; column < 25; column++) {
      const inFinder = (r, c) => r >= 0 && r < 7 && c >= 0 && c < 7;
      const finder = [[row, column], [row, column - 18], [row - 18, column]].find(([r, c]) => inFinder(r, c));
      let dark;
      if (finder) {
        const [r, c] = finder;
        dark = r === 0 || r === 6 || c === 0 || c === 6 || (r >= 2 && r <= 4 && c >= 2 && c <= 4);
      } else {
        dark = random() < 0.5;
      }
      if (dark) fill(left + column * module, top + row * module, module, module);
    }
  }
  text("REF: 000000", 881, 2811, 9);
  text("WEIGHT: 0 LB 0 OZ", 881, 2951, 9);
  text("DATE: 00/00/0000", 881, 3091, 9);
  text("ZONE: 0", 881, 3231, 9);

  // Footer.
  centred("SAMPLE LABEL FOR DEMONSTRATION ONLY", 3405, 7);
  centred("CONTAINS NO REAL PERSONAL INFORMATION", 3475, 7);

  // Average each 2 × 2 block into one grey value, 255 white to 0 black.
  const gray = new Uint8Array(labelWidth * labelHeight);
  for (let y = 0; y < labelHeight; y++) {
    for (let x = 0; x < labelWidth; x++) {
      const i = 2 * y * W + 2 * x;
      const dark = ink[i] + ink[i + 1] + ink[i + W] + ink[i + W + 1];
      gray[y * labelWidth + x] = Math.round(255 * (1 - dark / 4));
    }
  }
  return gray;
}

export function ascii85(bytes) {
  let out = "";
  let line = 0;
  const emit = (text) => {
    out += text;
    line += text.length;
    if (line >= 76) {
      out += "\n";
      line = 0;
    }
  };
  for (let i = 0; i < bytes.length; i += 4) {
    const chunk = bytes.subarray(i, i + 4);
    const padded = new Uint8Array(4);
    padded.set(chunk);
    let value = ((padded[0] << 24) | (padded[1] << 16) | (padded[2] << 8) | padded[3]) >>> 0;
    if (value === 0 && chunk.length === 4) {
      emit("z");
      continue;
    }
    const digits = [];
    for (let k = 0; k < 5; k++) {
      digits.unshift(String.fromCharCode(33 + (value % 85)));
      value = Math.floor(value / 85);
    }
    emit(digits.slice(0, chunk.length + 1).join(""));
  }
  return out + "~>";
}

const encode = (bytes) => Buffer.from(ascii85(deflateSync(bytes, { level: 9 })), "latin1");

export function makeSampleLabelPdf() {
  const image = encode(drawLabel());
  const content = encode(
    Buffer.from("1 0 0 1 0 0 cm\nBT\n/F1 12 Tf\n14.4 TL\nET\nq\n288 0 0 432 36 90 cm\n/FormXob.1 Do\nQ\n", "latin1"),
  );
  const objects = [
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 792 612] /Rotate 0 /Resources << /ProcSet [/PDF /Text /ImageB] " +
      "/Font << /F1 5 0 R >> /XObject << /FormXob.1 6 0 R >> >> /Contents 4 0 R >>",
    [`<< /Length ${content.length} /Filter [/ASCII85Decode /FlateDecode] >>`, content],
    "<< /Type /Font /Subtype /Type1 /Name /F1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    [
      `<< /Type /XObject /Subtype /Image /Width ${labelWidth} /Height ${labelHeight} /ColorSpace /DeviceGray ` +
        `/BitsPerComponent 8 /Length ${image.length} /Filter [/ASCII85Decode /FlateDecode] >>`,
      image,
    ],
    "<< /Title (Sample shipping label) /Author (Parcelot) /Subject (Sample label for demonstration) " +
      "/Creator (Parcelot sample generator) /Producer (Parcelot) >>",
  ];
  const parts = [Buffer.from("%PDF-1.3\n%\xE2\xE3\xCF\xD3\n", "latin1")];
  let length = parts[0].length;
  const offsets = [];
  objects.forEach((object, index) => {
    offsets.push(length);
    const [dict, stream] = Array.isArray(object) ? object : [object, null];
    const pieces = [Buffer.from(`${index + 1} 0 obj\n${dict}\n`, "latin1")];
    if (stream) pieces.push(Buffer.from("stream\n"), /** @type {Buffer<ArrayBuffer>} */ (stream), Buffer.from("\nendstream\n"));
    pieces.push(Buffer.from("endobj\n"));
    for (const piece of pieces) {
      parts.push(piece);
      length += piece.length;
    }
  });
  let xref = `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const offset of offsets) xref += `${String(offset).padStart(10, "0")} 00000 n \n`;
  xref += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R /Info 7 0 R >>\nstartxref\n${length}\n%%EOF\n`;
  parts.push(Buffer.from(xref, "latin1"));
  return Buffer.concat(parts);
}

if (process.argv[1] && import.meta.url.endsWith(process.argv[1].split("/").pop() ?? "")) {
  const output = process.argv[2];
  if (!output) {
    console.error("usage: make-sample-label.mjs OUTPUT.pdf");
    process.exit(2);
  }
  writeFileSync(output, makeSampleLabelPdf());
}
