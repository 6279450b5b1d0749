import { deflateSync } from "node:zlib";
import { describe, expect, it } from "vitest";
import { fileLock, type LockMethod } from "../testing/lockedPdfs";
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
