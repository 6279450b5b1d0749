// The committed sample label, read back: its structure and its picture.
import { readFileSync } from "node:fs";
import { inflateSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { findInkBounds } from "../web/extract/search/inkBounds";
import { pixelReader } from "../web/extract/testing/pixelReader";
import { makeSampleLabelPdf } from "./make-sample-label.mjs";

const pdf = readFileSync(new URL("../web/public/sample-label.pdf", import.meta.url));

function decodeAscii85(text) {
  const out = [];
  const digits = [];
  const flush = (count) => {
    let value = 0;
    for (let k = 0; k < 5; k++) value = value * 85 + (k < digits.length ? digits[k] : 84);
    for (let k = 0; k < count; k++) out.push((value >>> (24 - 8 * k)) & 255);
    digits.length = 0;
  };
  for (const char of text.replace(/~>[\s\S]*$/, "")) {
    if (/\s/.test(char)) continue;
    if (char === "z") out.push(0, 0, 0, 0);
    else {
      digits.push(char.charCodeAt(0) - 33);
      if (digits.length === 5) flush(4);
    }
  }
  if (digits.length) flush(digits.length - 1);
  return Buffer.from(out);
}

function objects(bytes) {
  const text = bytes.toString("latin1");
  const found = new Map();
  for (const match of text.matchAll(/(\d+) 0 obj\n([\s\S]*?)\nendobj/g)) {
    const [dict, stream] = match[2].split(/\nstream\n/);
    found.set(Number(match[1]), { dict, stream: stream?.replace(/\nendstream$/, "") });
  }
  return found;
}

const decode = (stream) => inflateSync(decodeAscii85(stream));

describe("sample label PDF", () => {
  const parsed = objects(pdf);
  const page = [...parsed.values()].find((o) => o.dict.includes("/Type /Page "));
  const image = [...parsed.values()].find((o) => o.dict.includes("/Subtype /Image"));
  const contents = parsed.get(Number(/\/Contents (\d+) 0 R/.exec(page.dict)?.[1]));

  it("is the generator's output", () => {
    expect(Buffer.compare(makeSampleLabelPdf(), pdf)).toBe(0);
  });

  it("is a PDF 1.3 Letter landscape page with an unused Helvetica font", () => {
    expect(pdf.subarray(0, 9).toString("latin1")).toBe("%PDF-1.3\n");
    expect(page.dict).toContain("/MediaBox [0 0 792 612]");
    expect(page.dict).toContain("/Rotate 0");
    expect(page.dict).toMatch(/\/XObject << \/FormXob\.\S+ \d+ 0 R >>/);
    const font = parsed.get(Number(/\/Font << \/F1 (\d+) 0 R >>/.exec(page.dict)?.[1]));
    expect(font.dict).toMatch(/\/Subtype \/Type1.*\/BaseFont \/Helvetica \/Encoding \/WinAnsiEncoding/);
    expect(pdf.toString("latin1")).toMatch(/\/Info \d+ 0 R/);
  });

  it("draws the image at 4 × 6 inches inside a saved state, after an empty text object", () => {
    expect(contents.dict).toContain("/Filter [/ASCII85Decode /FlateDecode]");
    const ops = decode(contents.stream).toString("latin1");
    expect(ops).toBe("1 0 0 1 0 0 cm\nBT\n/F1 12 Tf\n14.4 TL\nET\nq\n288 0 0 432 36 90 cm\n/FormXob.1 Do\nQ\n");
  });

  it("holds a 1200 × 1800 8-bit grey image with the label's ink and shares", () => {
    for (const key of ["/Width 1200", "/Height 1800", "/BitsPerComponent 8", "/ColorSpace /DeviceGray",
      "/Filter [/ASCII85Decode /FlateDecode]"]) {
      expect(image.dict).toContain(key);
    }
    const gray = decode(image.stream);
    expect(gray.length).toBe(1200 * 1800);
    const rgba = new Uint8ClampedArray(gray.length * 4);
    let white = 0;
    let black = 0;
    gray.forEach((value, i) => {
      rgba.set([value, value, value, 255], i * 4);
      if (value === 255) white++;
      if (value === 0) black++;
    });
    expect(findInkBounds(pixelReader(rgba, 1200).read, 1200, 1800)).toEqual({ left: 20, top: 20, right: 1179, bottom: 1779 });
    expect(white / gray.length).toBeGreaterThan(0.76);
    expect(white / gray.length).toBeLessThan(0.84);
    expect(black / gray.length).toBeGreaterThan(0.15);
    expect(black / gray.length).toBeLessThan(0.21);
  });
});
