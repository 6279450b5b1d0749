// PDFs that make a reader work hard, written directly in Node (Flate by zlib, so that making
// them takes a moment): labels as images far larger than any printer needs (some too large to
// decode at all), a page of two million tiny rectangles, a file of twenty thousand blank pages, and
// content streams of blanks that inflate to gigabytes, compressed once or twice (or once, then
// written in hexadecimal digits, base-85 digits, runs or LZW codes, or in an encrypted file, or
// behind a long dictionary), one path of two
// million segments, a Type3 glyph drawn as a path of a million, a text of 500 k glyphs, a mesh
// shading of 400 k triangles, and a file of 211 MB.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { constants, deflateRawSync, deflateSync } from "node:zlib";
import { type Barcode, moduleGrid } from "./barcodes";
import { fileLock, type LockMethod } from "./lockedPdfs";
import { base85Packed, lzwPacked, runsPacked } from "./packedForms";
import { hostileFolder, type HostilePdf, hugeBitCode, hugeRgbCode, largeRgbCode } from "./hostileFixtures";

/** A PDF of the given object bodies, object n being bodies[n − 1]; object 1 is the catalogue. */
function rawPdf(bodies: Buffer[], trailer = ""): Buffer {
  const parts: Buffer[] = [Buffer.from("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n", "latin1")];
  let length = parts[0].length;
  const offsets: number[] = [];
  bodies.forEach((body, i) => {
    offsets.push(length);
    const part = Buffer.concat([Buffer.from(`${i + 1} 0 obj\n`), body, Buffer.from("\nendobj\n")]);
    parts.push(part);
    length += part.length;
  });
  const xref = [`xref\n0 ${bodies.length + 1}\n0000000000 65535 f \n`, ...offsets.map((o) => `${String(o).padStart(10, "0")} 00000 n \n`)];
  parts.push(Buffer.from(`${xref.join("")}trailer\n<< /Size ${bodies.length + 1} /Root 1 0 R${trailer} >>\nstartxref\n${length}\n%%EOF\n`));
  return Buffer.concat(parts);
}

const dict = (text: string) => Buffer.from(text);
const stream = (head: string, data: Buffer) =>
  Buffer.concat([Buffer.from(`<< ${head} /Length ${data.length} >>\nstream\n`), data, Buffer.from("\nendstream")]);

/** One Letter page drawing `content`, with image XObject `image` as /Im1 when given. */
function onePage(content: Buffer, image?: Buffer): Buffer {
  const resources = image ? "/Resources << /XObject << /Im1 5 0 R >> >>" : "/Resources << >>";
  return rawPdf([
    dict("<< /Type /Catalog /Pages 2 0 R >>"),
    dict("<< /Type /Pages /Kids [3 0 R] /Count 1 >>"),
    dict(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] ${resources} /Contents 4 0 R >>`),
    stream("/Filter /FlateDecode", deflateSync(content, { level: 1 })),
    ...(image ? [image] : []),
  ]);
}

/**
 * A framed label with one Code 128 symbol across it, as a width × height image drawn at 4 × 6
 * inches: one bit a pixel (1 white) or 8-bit RGB. Rows are copied from three patterns.
 */
function hugeLabelImage(width: number, height: number, bits: 1 | 24, barcode: Barcode): Buffer {
  const grid = moduleGrid(barcode);
  const module = Math.floor((width * 0.8) / grid.columns);
  const frame = Math.round(width / 100);
  const darkAt = (x: number, kind: "edge" | "side" | "bars") => {
    if (kind === "edge") return true;
    if (x < frame || x >= width - frame) return true;
    if (kind === "side") return false;
    const column = Math.floor((x - Math.round(width * 0.1)) / module);
    return column >= 0 && column < grid.columns && grid.dark(column, 0);
  };
  const rowBytes = bits === 1 ? Math.ceil(width / 8) : width * 3;
  const rowOf = (kind: "edge" | "side" | "bars") => {
    const row = Buffer.alloc(rowBytes, 255);
    for (let x = 0; x < width; x++) {
      if (!darkAt(x, kind)) continue;
      if (bits === 1) row[x >> 3] &= ~(0x80 >> (x & 7));
      else row.fill(0, x * 3, x * 3 + 3);
    }
    return row;
  };
  const rows = { edge: rowOf("edge"), side: rowOf("side"), bars: rowOf("bars") };
  const samples = Buffer.allocUnsafe(rowBytes * height);
  for (let y = 0; y < height; y++) {
    const kind = y < frame || y >= height - frame ? "edge" : y >= height * 0.55 && y < height * 0.75 ? "bars" : "side";
    rows[kind].copy(samples, y * rowBytes);
  }
  const colour = bits === 1 ? "/BitsPerComponent 1 /ColorSpace /DeviceGray" : "/BitsPerComponent 8 /ColorSpace /DeviceRGB";
  return stream(`/Type /XObject /Subtype /Image /Width ${width} /Height ${height} ${colour} /Filter /FlateDecode`, deflateSync(samples, { level: 1 }));
}

/** A label as a 20000 × 30000 one-bit image (600 million pixels) drawn at 4 × 6 inches on Letter. */
export function hugeBitLabelPdf(): Buffer {
  return onePage(Buffer.from("q 288 0 0 432 36 324 cm /Im1 Do Q\n"), hugeLabelImage(20000, 30000, 1, hugeBitCode));
}

/** A label as a 12000 × 18000 RGB image (650 MB of samples) drawn at 4 × 6 inches on Letter. */
export function hugeRgbLabelPdf(): Buffer {
  return onePage(Buffer.from("q 288 0 0 432 36 324 cm /Im1 Do Q\n"), hugeLabelImage(12000, 18000, 24, hugeRgbCode));
}

/** A label as a 6000 × 9000 RGB image (54 million pixels) drawn at 4 × 6 inches on Letter. */
export function largeRgbLabelPdf(): Buffer {
  return onePage(Buffer.from("q 288 0 0 432 36 324 cm /Im1 Do Q\n"), hugeLabelImage(6000, 9000, 24, largeRgbCode));
}

/** A Letter page of two million rectangles a fifth of a point square, each filled on its own. */
export function manyRectanglesPdf(count = 2_000_000): Buffer {
  const lines: string[] = ["0 g"];
  for (let i = 0; i < count; i++) lines.push(`${36 + (i % 2700) * 0.2} ${36 + Math.floor(i / 2700) * 0.9} 0.2 0.2 re f`);
  return onePage(Buffer.from(lines.join("\n")));
}

/**
 * A zlib stream of `gigabytes` GB of blanks, made without holding them: one raw deflate of 16 MB
 * of blanks ends byte-aligned on a sync flush and refers to nothing before it, so copies of it in
 * a row inflate to copies of the blanks. Its check sum is left zero, as nothing reads that far.
 */
function blanksBomb(gigabytes: number): Buffer {
  const chunk = deflateRawSync(Buffer.alloc(16 << 20, 0x20), { level: 9, finishFlush: constants.Z_SYNC_FLUSH });
  const copies = Array.from({ length: gigabytes * 64 }, () => chunk);
  return Buffer.concat([Buffer.from([0x78, 0xda]), ...copies, Buffer.from([0x03, 0x00]), Buffer.alloc(4)]);
}

/**
 * A Letter page whose content stream inflates to `gigabytes` GB of blanks, compressed once or
 * twice, or once and then written out in hexadecimal digits, in runs, in base-85 digits, or
 * packed again by LZW. `lock` encrypts the file (with an empty password, so that any reader opens
 * it); `note` is put in the stream's dictionary as a text entry.
 */
export function contentBombPdf(gigabytes: number, depth: 1 | 2 | "hex" | "runs" | "base85" | "lzw", { lock, note }: { lock?: LockMethod; note?: string } = {}): Buffer {
  const once = blanksBomb(gigabytes);
  const [filter, data] = depth === 1 ? ["/FlateDecode", once]
    : depth === 2 ? ["[/FlateDecode /FlateDecode]", deflateSync(once, { level: 9 })]
    : depth === "hex" ? ["[/ASCIIHexDecode /FlateDecode]", Buffer.from(`${once.toString("hex")}>`)]
    : depth === "runs" ? ["[/RunLengthDecode /FlateDecode]", runsPacked(once)]
    : depth === "base85" ? ["[/ASCII85Decode /FlateDecode]", base85Packed(once)]
    : ["[/LZWDecode /FlateDecode]", lzwPacked(once)];
  const pages = [
    dict("<< /Type /Catalog /Pages 2 0 R >>"),
    dict("<< /Type /Pages /Kids [3 0 R] /Count 1 >>"),
    dict("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << >> /Contents 4 0 R >>"),
  ];
  const head = `/Filter ${filter}${note ? ` /Note (${note})` : ""}`;
  if (!lock) return rawPdf([...pages, stream(head, data)]);
  const locked = fileLock(lock);
  return rawPdf([...pages, stream(head, locked.encrypt(data, 4)), dict(locked.dictionary)], ` /Encrypt 5 0 R /ID [<${locked.id}> <${locked.id}>]`);
}

/** A Letter page of one filled path of `segments` line segments zigzagging across it. */
export function longPathPdf(segments = 2_000_000): Buffer {
  const parts: string[] = ["0 g 36 36 m"];
  for (let i = 0; i < segments; i++) parts.push(`${36 + (i % 1000) * 0.54} ${36 + (i % 2 ? 700 : 0) + (i / segments) * 10} l`);
  parts.push("f");
  return onePage(Buffer.from(parts.join("\n")));
}

/** A Letter page of text in a font of its own (object 5): `fonts` gives the font's objects, from 5 on. */
function textPage(content: string, fonts: Buffer[]): Buffer {
  return rawPdf([
    dict("<< /Type /Catalog /Pages 2 0 R >>"),
    dict("<< /Type /Pages /Kids [3 0 R] /Count 1 >>"),
    dict("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>"),
    stream("/Filter /FlateDecode", deflateSync(Buffer.from(content), { level: 1 })),
    ...fonts,
  ]);
}

/** A Letter page of one Type3 glyph whose drawing is a filled path of `segments` segments. */
export function hugeGlyphPdf(segments = 1_000_000): Buffer {
  const parts: string[] = ["1000 0 0 0 1000 1000 d1", "0 0 m"];
  for (let i = 0; i < segments; i++) parts.push(`${(i % 1000) + (i % 2 ? 0.5 : 0)} ${i % 2 ? 1000 : 0} l`);
  parts.push("f");
  const glyph = stream("/Filter /FlateDecode", deflateSync(Buffer.from(parts.join("\n")), { level: 1 }));
  const font = dict("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] " +
    "/CharProcs << /a 6 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [1000] >>");
  return textPage("BT /F1 500 Tf 36 100 Td (a) Tj ET", [font, glyph]);
}

/** A Letter page of one text showing of `glyphs` glyphs in a standard font. */
export function manyGlyphsPdf(glyphs = 500_000): Buffer {
  const font = dict("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  return textPage(`BT /F1 4 Tf 0.1 Tz 36 400 Td (${"A".repeat(glyphs)}) Tj ET`, [font]);
}

/**
 * A page painted by one free-form mesh shading of `triangles` small triangles (Type 4), each
 * vertex coloured: the engine draws every triangle of it.
 */
export function meshShadingPdf(triangles = 400_000): Buffer {
  // Per vertex: a flag byte, x and y in 16 bits over the page, and an RGB colour.
  const data = Buffer.alloc(triangles * 3 * 8);
  const across = Math.ceil(Math.sqrt(triangles));
  for (let t = 0; t < triangles; t++) {
    const [cx, cy] = [(t % across) / across, Math.floor(t / across) / across];
    const step = 1 / across;
    [[cx, cy], [cx + step, cy], [cx, cy + step]].forEach(([x, y], v) => {
      const at = (t * 3 + v) * 8;
      data[at] = 0;
      data.writeUInt16BE(Math.min(65535, Math.round(x * 65535)), at + 1);
      data.writeUInt16BE(Math.min(65535, Math.round(y * 65535)), at + 3);
      data[at + 5] = (t * 7) & 255;
      data[at + 6] = (t * 13) & 255;
      data[at + 7] = 128;
    });
  }
  const shading = stream(
    "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 612 0 792 0 1 0 1 0 1] /Filter /FlateDecode",
    deflateSync(data, { level: 1 }),
  );
  return rawPdf([
    dict("<< /Type /Catalog /Pages 2 0 R >>"),
    dict("<< /Type /Pages /Kids [3 0 R] /Count 1 >>"),
    dict("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Shading << /Sh1 5 0 R >> >> /Contents 4 0 R >>"),
    stream("", Buffer.from("/Sh1 sh\n")),
    shading,
  ]);
}

/**
 * A 211 MB file: a 14500 × 14500 grey image stored unpacked, too large for the engine to decode,
 * drawn over the page; the page comes out blank, and the file's bytes are read for why.
 */
export function largeFilePdf(): Buffer {
  const side = 14_500;
  const image = stream(`/Type /XObject /Subtype /Image /Width ${side} /Height ${side} /BitsPerComponent 8 /ColorSpace /DeviceGray`, Buffer.alloc(side * side, 255));
  return onePage(Buffer.from("q 612 0 0 792 0 0 cm /Im1 Do Q\n"), image);
}

/** Twenty thousand blank Letter pages. */
export function manyBlankPagesPdf(pages = 20_000): Buffer {
  const kids = Array.from({ length: pages }, (_, i) => `${i + 3} 0 R`).join(" ");
  return rawPdf([
    dict("<< /Type /Catalog /Pages 2 0 R >>"),
    dict(`<< /Type /Pages /Kids [${kids}] /Count ${pages} >>`),
    ...Array.from({ length: pages }, () => dict("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>")),
  ]);
}

const hostilePdfs: Record<Exclude<HostilePdf, "largeFile">, () => Buffer> = {
  hugeBitLabel: hugeBitLabelPdf,
  hugeRgbLabel: hugeRgbLabelPdf,
  largeRgbLabel: largeRgbLabelPdf,
  manyRectangles: () => manyRectanglesPdf(),
  manyBlankPages: () => manyBlankPagesPdf(),
  longPath: () => longPathPdf(),
  hugeGlyph: () => hugeGlyphPdf(),
  manyGlyphs: () => manyGlyphsPdf(),
  onceCompressedBomb: () => contentBombPdf(4, 1),
  twiceCompressedBomb: () => contentBombPdf(4, 2),
  largeTwiceCompressedBomb: () => contentBombPdf(20, 2),
  hexWrappedBomb: () => contentBombPdf(4, "hex"),
  runLengthWrappedBomb: () => contentBombPdf(4, "runs"),
  base85WrappedBomb: () => contentBombPdf(4, "base85"),
  lzwWrappedBomb: () => contentBombPdf(4, "lzw"),
  encryptedBomb: () => contentBombPdf(4, 1, { lock: "aes-256" }),
  paddedDictionaryBomb: () => contentBombPdf(4, 1, { note: "x".repeat(100_000) }),
  strayKeywordBomb: () => contentBombPdf(4, 1, { note: "a\nstream\nb" }),
  meshShading: () => meshShadingPdf(),
};
/** Files only the benchmark reads: too large to write for every test run. */
const benchOnlyPdfs: Partial<Record<HostilePdf, () => Buffer>> = { largeFile: largeFilePdf };

/** Writes every one of them into `hostileFolder` under the web root `webRoot`; with `bench`, the benchmark's own too. */
export function writeHostilePdfs(webRoot: string, bench = false): void {
  const dir = join(webRoot, hostileFolder);
  mkdirSync(dir, { recursive: true });
  for (const [name, make] of Object.entries({ ...hostilePdfs, ...(bench ? benchOnlyPdfs : {}) })) writeFileSync(join(dir, `${name}.pdf`), make());
}
