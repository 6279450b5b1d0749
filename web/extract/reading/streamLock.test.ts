import { createHash } from "node:crypto";
import { deflateSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { fileLock, type LockMethod } from "../testing/lockedPdfs";
import { md5 } from "./md5";
import { objectAt } from "./pdfObjects";
import { unpacksTooLarge } from "./unpackedSize";

const blanks = (megabytes: number) => Buffer.alloc(Math.round(megabytes * 2 ** 20), 0x20);

/**
 * A file of one stream of `data`, packed by Flate, and encrypted by `lock` when given; with
 * `crossReference`, a cross-reference stream, which encryption leaves as it is.
 */
function file(data: Buffer, lock?: ReturnType<typeof fileLock>, crossReference = false): Uint8Array {
  const packed = deflateSync(data);
  const body = lock && !crossReference ? lock.encrypt(packed, 1) : packed;
  const parts = [
    Buffer.from("%PDF-1.7\n1 0 obj\n"),
    Buffer.from(`<< ${crossReference ? "/Type /XRef " : ""}/Filter /FlateDecode /Length ${body.length} >>\nstream\n`), body, Buffer.from("\nendstream\nendobj\n"),
    ...(lock ? [Buffer.from(`2 0 obj\n${lock.dictionary}\nendobj\n`)] : []),
    Buffer.from(`trailer\n<< /Size 3 /Root 9 0 R${lock ? ` /Encrypt 2 0 R /ID [<${lock.id}> <${lock.id}>]` : ""} >>\n%%EOF\n`),
  ];
  return new Uint8Array(Buffer.concat(parts));
}

describe("streams of an encrypted file that opens without a password are decrypted and counted", () => {
  const signal = new AbortController().signal;
  it.each<[LockMethod]>([["rc4-40"], ["rc4-128"], ["aes-128"], ["aes-256"]])("%s", async (method) => {
    expect(await unpacksTooLarge(file(blanks(3), fileLock(method)), signal, 1 << 20, 2 << 20)).toBe(true);
    expect(await unpacksTooLarge(file(blanks(0.5), fileLock(method)), signal, 1 << 20, 2 << 20)).toBe(false);
    // A file that asks for a password is left to the engine, which cannot open it either.
    expect(await unpacksTooLarge(file(blanks(3), fileLock(method, "secret")), signal, 1 << 20, 2 << 20)).toBe(false);
    // A cross-reference stream is read as it stands.
    expect(await unpacksTooLarge(file(blanks(3), fileLock(method), true), signal, 1 << 20, 2 << 20)).toBe(true);
  });
});

describe("MD5", () => {
  it.each(["", "abc", "a".repeat(55), "a".repeat(56), "a".repeat(64), "label ".repeat(1000)])("of %#", (text) => {
    expect(Buffer.from(md5(Buffer.from(text))).toString("hex")).toBe(createHash("md5").update(text).digest("hex"));
  });
});

describe("PDF objects read from bytes", () => {
  const read = (text: string) => objectAt(Buffer.from(text, "latin1"), 0);
  it.each<[string, unknown]>([
    ["12 0 R", { object: 12, generation: 0 }],
    ["-4 ", -4],
    ["[1 2 R /N (a\\)b) <4142>]", [{ object: 1, generation: 2 }, { name: "N" }, new Uint8Array([97, 41, 98]), new Uint8Array([65, 66])]],
    ["(a(b)c\\051\\n\\\nd)", new Uint8Array([...Buffer.from("a(b)c)\nd")])],
    ["<41 4>", new Uint8Array([0x41, 0x40])],
    ["<< /V 5 /CF << /StdCF << /CFM /AESV3 >> >> /O <00ff> /Meta false >>", new Map<string, unknown>([
      ["V", 5], ["CF", new Map([["StdCF", new Map([["CFM", { name: "AESV3" }]])]])], ["O", new Uint8Array([0, 255])], ["Meta", false],
    ])],
    ["<< /Broken ", undefined],
  ])("%s", (text, value) => {
    expect(read(text)).toEqual(value);
  });
});
