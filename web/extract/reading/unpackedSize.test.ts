import { deflateSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { base85Packed, lzwPacked, runsPacked } from "../testing/packedForms";
import { PackedStreamScan } from "./packedStreams";
import { unpacksTooLarge } from "./unpackedSize";

const blanks = (megabytes: number) => Buffer.alloc(Math.round(megabytes * 2 ** 20), 0x20);

/** A file of the given objects, each a dictionary's text and, for a stream, its data. */
function file(objects: [string, Buffer?][]): Uint8Array {
  const parts: Buffer[] = [Buffer.from("%PDF-1.7\n")];
  objects.forEach(([head, data], i) => {
    parts.push(Buffer.from(`${i + 1} 0 obj\n${head}`));
    if (data) parts.push(Buffer.from("\nstream\n"), data, Buffer.from("\nendstream"));
    parts.push(Buffer.from("\nendobj\n"));
  });
  return new Uint8Array(Buffer.concat(parts));
}

/** The streams the scan finds, each as its layers and its data's length. */
function found(bytes: Uint8Array, stretch = bytes.length): [string, number][] {
  const scan = new PackedStreamScan(bytes);
  for (let from = 0; from < bytes.length; from += stretch) scan.read(from, from + stretch);
  return scan.streams.map(({ start, end, layers, earlyChange }) => [`${layers.join(" ")}${earlyChange ? "" : " (codes widened late)"}`, end - start]);
}

describe("streams that could unpack to more than they hold", () => {
  const data = deflateSync(Buffer.from("0 0 m 10 10 l S"));
  const hex = Buffer.from(`${data.toString("hex")}>`);
  it.each<[string, [string, Buffer?][], [string, number][]]>([
    ["a content stream", [[`<< /Length ${data.length} /Filter /FlateDecode >>`, data]], [["flate", data.length]]],
    ["packed twice, the filter's short name", [[`<< /Filter [/FlateDecode /Fl] /Length ${data.length} >>`, data]], [["flate flate", data.length]]],
    ["packed, then written in hexadecimal digits", [[`<< /Filter [/AHx /FlateDecode] /Length ${hex.length} >>`, hex]], [["hex flate", hex.length]]],
    ["in hexadecimal digits alone: it only shrinks", [[`<< /Filter /ASCIIHexDecode /Length ${hex.length} >>`, hex]], []],
    ["its length a reference, its parameters a dictionary of their own", [["<< /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4 >> /Length 9 0 R >>", data]], [["flate", data.length]]],
    ["a length that falls short of the data", [["<< /Filter /FlateDecode /Length 3 >>", data]], [["flate", data.length]]],
    ["an image: left to the engine's own limits", [[`<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /Filter /FlateDecode /Length ${data.length} >>`, data]], []],
    ["base-85 digits, LZW and runs: undone here too", [
      [`<< /Filter [/A85 /FlateDecode] /Length ${data.length} >>`, data],
      [`<< /Filter /LZWDecode /DecodeParms << /EarlyChange 0 >> /Length ${data.length} >>`, data],
      [`<< /Filter [/RL] /Length ${data.length} >>`, data],
    ], [["base85 flate", data.length], ["lzw (codes widened late)", data.length], ["runs", data.length]]],
    // Data that ends in a carriage return or line feed (a cipher's last byte, say) keeps it when the length is stated.
    ["data ending in a carriage return, its length stated", [["<< /Filter /FlateDecode /Length 5 >>", Buffer.from("abcd\r")]], [["flate", 5]]],
    ["an image's filter in the chain", [[`<< /Filter [/FlateDecode /DCTDecode] /Length ${data.length} >>`, data]], []],
    ["not packed", [["<< /Length 15 >>", Buffer.from("0 0 m 10 10 l S")]], []],
    ["a dictionary of 100 KB", [[`<< /Filter /FlateDecode /Note (${"x".repeat(100_000)}) /Length ${data.length} >>`, data]], [["flate", data.length]]],
    ["stray keywords on lines of their own before a stream", [["<< /Type /Catalog >>\n>>\nstream\n>>\nstream\n"], [`<< /Filter /FlateDecode /Length ${data.length} >>`, data]], [["flate", data.length]]],
    ["a dictionary that is no stream's, and a stream's data holding the keyword", [
      ["<< /Type /Catalog >>"],
      ["<< /Length 22 >>", Buffer.from(">>\nstream\n ABCDEFGHIJ")],
      [`<< /Filter /FlateDecode /Length ${data.length} >>`, data],
    ], [["flate", data.length]]],
  ])("%s", (_, objects, streams) => {
    const bytes = file(objects);
    expect(found(bytes)).toEqual(streams);
    // Read in stretches of any size, the file gives the same streams.
    expect(found(bytes, 7)).toEqual(streams);
  });
});

describe("files that unpack too large", () => {
  const signal = new AbortController().signal;
  it.each<[string, Uint8Array, boolean]>([
    ["3 MB of blanks packed once", file([["<< /Filter /FlateDecode >>", deflateSync(blanks(3))]]), true],
    ["3 MB of blanks packed twice", file([["<< /Filter [/FlateDecode /FlateDecode] >>", deflateSync(deflateSync(blanks(3)))]]), true],
    ["3 MB of blanks packed, then in hexadecimal digits, a line break among them", file([["<< /Filter [/ASCIIHexDecode /FlateDecode] >>", Buffer.from(`${deflateSync(blanks(3)).toString("hex").replace(/(.{64})/g, "$1\n")}>`)]]), true],
    ["3 MB of blanks packed, then in base-85 digits", file([["<< /Filter [/ASCII85Decode /FlateDecode] >>", base85Packed(deflateSync(blanks(3)))]]), true],
    ["3 MB of blanks packed, then in runs", file([["<< /Filter [/RunLengthDecode /FlateDecode] >>", runsPacked(deflateSync(blanks(3)))]]), true],
    ["3 MB of blanks packed by LZW alone", file([["<< /Filter /LZWDecode >>", lzwPacked(blanks(3))]]), true],
    ["3 MB of blanks packed by LZW, then by Flate", file([["<< /Filter [/FlateDecode /LZWDecode] >>", deflateSync(lzwPacked(blanks(3)))]]), true],
    ["half a megabyte", file([["<< /Filter /FlateDecode >>", deflateSync(blanks(0.5))]]), false],
    ["three streams of 0.8 MB: past the file's 2 MB", file(Array.from({ length: 3 }, () => ["<< /Filter /FlateDecode >>", deflateSync(blanks(0.8))])), true],
    ["two streams of 0.8 MB", file(Array.from({ length: 2 }, () => ["<< /Filter /FlateDecode >>", deflateSync(blanks(0.8))])), false],
    ["3 MB as an image", file([["<< /Subtype /Image /Filter /FlateDecode >>", deflateSync(blanks(3))]]), false],
    ["damaged data: the engine meets the fault itself", file([["<< /Filter /FlateDecode >>", Buffer.from("not deflate at all")]]), false],
  ])("%s, to a limit of 1 MB a stream and 2 MB a file", async (_, bytes, tooLarge) => {
    expect(await unpacksTooLarge(bytes, signal, 1 << 20, 2 << 20)).toBe(tooLarge);
  });

  it("stops, saying no, once called off", async () => {
    const off = new AbortController();
    off.abort();
    expect(await unpacksTooLarge(file([["<< /Filter /FlateDecode >>", deflateSync(blanks(3))]]), off.signal, 1 << 20)).toBe(false);
  });
});
