import { describe, expect, it } from "vitest";
import { base85Packed, lzwPacked, runsPacked } from "../testing/packedForms";
import { type Layer, undoing } from "./unpackLayers";

/** What undoing the layer gives for these bytes, handed over `piece` bytes at a time (state kept across pieces). */
async function undone(layer: Layer, bytes: Uint8Array, piece: number, earlyChange: 0 | 1 = 1): Promise<Buffer> {
  const pieces: Uint8Array<ArrayBuffer>[] = [];
  for (let at = 0; at < bytes.length; at += piece) pieces.push(bytes.slice(at, at + piece));
  const body = new ReadableStream<BufferSource>({
    start(controller) {
      pieces.forEach((p) => controller.enqueue(p));
      controller.close();
    },
  }).pipeThrough(undoing(layer, earlyChange));
  return Buffer.from(await new Response(body).arrayBuffer());
}

const text = (s: string) => Buffer.from(s, "latin1");
/** Bytes of a seeded sequence, drawn from a few values so that the LZW table gains long entries. */
function seeded(length: number, seed: number): Buffer {
  let state = seed;
  return Buffer.from(Array.from({ length }, () => ((state = (state * 1103515245 + 12345) >>> 0) >>> 24) % 6));
}

describe("each layer read back, whole and a few bytes at a time", () => {
  it.each<[string, Layer, Uint8Array, Uint8Array, (0 | 1)?]>([
    ["hexadecimal digits, spaces among them", "hex", text("48 65 6c\n6C 6f>ignored"), text("Hello")],
    ["hexadecimal digits, an odd last one", "hex", text("486>"), Buffer.from([0x48, 0x60])],
    ["base-85 digits, a short last group", "base85", text("87cURD]j7BEbo7~>"), text("Hello world")],
    ["base-85 digits, z for four zeros, a line break", "base85", text("z\n!!~>"), Buffer.from([0, 0, 0, 0, 0])],
    ["base-85 digits stop at a byte that is none", "base85", text("87cURx9jqo^"), text("Hell")],
    ["runs: a literal run, a repeat, the end", "runs", Buffer.from([2, 97, 98, 99, 254, 120, 128, 97]), text("abcxxx")],
    ["LZW: the reference's example", "lzw", Buffer.from([0x80, 0x0b, 0x60, 0x50, 0x22, 0x0c, 0x0c, 0x85, 0x01]), text("-----A---B")],
    ["LZW: a code not yet in the table ends the data", "lzw", Buffer.from([0x80, 0x0b, 0x7f, 0xff, 0xff]), text("-")],
    ...([["text", text("a label's address, its code and its number; ".repeat(300))], ["few values, the table filled often", seeded(40_000, 7)], ["one byte", Buffer.from([9])]] as const)
      .flatMap(([what, data]): [string, Layer, Uint8Array, Uint8Array][] => [
        [`LZW round trip: ${what}`, "lzw", lzwPacked(data), data],
        [`runs round trip: ${what}`, "runs", runsPacked(data), data],
        [`base-85 round trip: ${what}`, "base85", base85Packed(data), data],
      ]),
  ])("%s", async (_, layer, packed, expected, earlyChange) => {
    expect(await undone(layer, packed, packed.length, earlyChange)).toEqual(Buffer.from(expected));
    expect(await undone(layer, packed, 3, earlyChange)).toEqual(Buffer.from(expected));
  });
});
