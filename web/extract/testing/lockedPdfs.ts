// Encryption by the PDF standard security handler, written in Node for made files: each way a
// reader meets it (40- and 128-bit RC4, 128- and 256-bit AES), with a user password (empty, so
// that any reader opens the file) and the owner password "owner".
import { createCipheriv, createHash, randomBytes } from "node:crypto";
import { rc4 as rc4Cipher } from "../reading/rc4";

export type LockMethod = "rc4-40" | "rc4-128" | "aes-128" | "aes-256";

/** A file's lock: its encryption dictionary's text, the file identifier (hex) and the encryption of an object's stream data. */
export interface FileLock {
  dictionary: string;
  id: string;
  encrypt(data: Buffer, object: number, generation?: number): Buffer;
}

const passwordPad = Buffer.from("28BF4E5E4E758A4164004E56FFFA01082E2E00B6D0683E802F0CA9FE6453697A", "hex");
const padded = (password: string) => Buffer.concat([Buffer.from(password, "latin1"), passwordPad]).subarray(0, 32);
const md5 = (...parts: Buffer[]) => createHash("md5").update(Buffer.concat(parts)).digest();
const hex = (bytes: Buffer) => bytes.toString("hex");

/** RC4 of `data` under `key`. */
const rc4 = (key: Buffer, data: Buffer) => Buffer.from(rc4Cipher(key)(data));

/** AES in CBC mode without padding (the data is whole blocks). */
function aesBlocks(key: Buffer, iv: Buffer, data: Buffer): Buffer {
  const cipher = createCipheriv(key.length === 16 ? "aes-128-cbc" : "aes-256-cbc", key, iv);
  cipher.setAutoPadding(false);
  return Buffer.concat([cipher.update(data), cipher.final()]);
}

/** A stream's data under AES in CBC mode, its IV first, padded as the reference says. */
function aesStream(key: Buffer, data: Buffer): Buffer {
  const iv = randomBytes(16);
  const cipher = createCipheriv(key.length === 16 ? "aes-128-cbc" : "aes-256-cbc", key, iv);
  return Buffer.concat([iv, cipher.update(data), cipher.final()]);
}

/** The hash of revision 6 (the reference's algorithm 2.B). */
function hardenedHash(password: Buffer, salt: Buffer, userKey: Buffer): Buffer {
  let k = createHash("sha256").update(Buffer.concat([password, salt, userKey])).digest();
  for (let round = 0, last = 0; round < 64 || last > round - 32; round++) {
    const e = aesBlocks(k.subarray(0, 16), k.subarray(16, 32), Buffer.concat(Array.from({ length: 64 }, () => Buffer.concat([password, k, userKey]))));
    k = createHash(["sha256", "sha384", "sha512"][e.subarray(0, 16).reduce((sum, b) => sum + b, 0) % 3]).update(e).digest();
    last = e[e.length - 1];
  }
  return k.subarray(0, 32);
}

/** A lock of the given method whose user password is `user` (empty unless given). */
export function fileLock(method: LockMethod, user = ""): FileLock {
  const id = md5(Buffer.from(`parcelot ${method}`));
  const permissions = -4;
  if (method === "aes-256") {
    const fileKey = randomBytes(32);
    const [validation, keySalt] = [randomBytes(8), randomBytes(8)];
    const userPassword = Buffer.from(user, "utf8");
    const u = Buffer.concat([hardenedHash(userPassword, validation, Buffer.alloc(0)), validation, keySalt]);
    const ue = aesBlocks(hardenedHash(userPassword, keySalt, Buffer.alloc(0)), Buffer.alloc(16), fileKey);
    const owner = Buffer.from("owner");
    const [ownerValidation, ownerKeySalt] = [randomBytes(8), randomBytes(8)];
    const o = Buffer.concat([hardenedHash(owner, ownerValidation, u), ownerValidation, ownerKeySalt]);
    const oe = aesBlocks(hardenedHash(owner, ownerKeySalt, u), Buffer.alloc(16), fileKey);
    const p = Buffer.alloc(4);
    p.writeInt32LE(permissions);
    const ecb = createCipheriv("aes-256-ecb", fileKey, null);
    ecb.setAutoPadding(false);
    const perms = Buffer.concat([ecb.update(Buffer.concat([p, Buffer.from([255, 255, 255, 255]), Buffer.from("Tadb"), randomBytes(4)])), ecb.final()]);
    return {
      id: hex(id),
      dictionary: `<< /Filter /Standard /V 5 /R 6 /Length 256 /CF << /StdCF << /CFM /AESV3 /AuthEvent /DocOpen /Length 32 >> >> /StmF /StdCF /StrF /StdCF ` +
        `/O <${hex(o)}> /U <${hex(u)}> /OE <${hex(oe)}> /UE <${hex(ue)}> /Perms <${hex(perms)}> /P ${permissions} >>`,
      encrypt: (data) => aesStream(fileKey, data),
    };
  }
  const revision = method === "rc4-40" ? 2 : method === "rc4-128" ? 3 : 4;
  const length = revision === 2 ? 5 : 16;
  // The owner entry (algorithm 3), the file key (algorithm 2) and the user entry (algorithms 4 and 5).
  let ownerHash = md5(padded("owner"));
  if (revision >= 3) for (let k = 0; k < 50; k++) ownerHash = md5(ownerHash);
  const ownerKey = ownerHash.subarray(0, length);
  let o = rc4(ownerKey, padded(user));
  if (revision >= 3) for (let k = 1; k <= 19; k++) o = rc4(Buffer.from(ownerKey.map((b) => b ^ k)), o);
  const p = Buffer.alloc(4);
  p.writeInt32LE(permissions);
  let keyHash = md5(padded(user), o, p, id);
  if (revision >= 3) for (let k = 0; k < 50; k++) keyHash = md5(keyHash.subarray(0, length));
  const fileKey = keyHash.subarray(0, length);
  let u = rc4(fileKey, revision === 2 ? passwordPad : md5(passwordPad, id));
  if (revision >= 3) {
    for (let k = 1; k <= 19; k++) u = rc4(Buffer.from(fileKey.map((b) => b ^ k)), u);
    u = Buffer.concat([u, Buffer.alloc(16)]);
  }
  const aes = method === "aes-128";
  const objectKey = (object: number, generation: number) =>
    md5(fileKey, Buffer.from([object & 255, (object >> 8) & 255, object >> 16, generation & 255, generation >> 8]), Buffer.from(aes ? "sAlT" : "")).subarray(0, Math.min(16, length + 5));
  const filters = revision === 4 ? `/CF << /StdCF << /CFM /AESV2 /AuthEvent /DocOpen /Length 16 >> >> /StmF /StdCF /StrF /StdCF ` : "";
  return {
    id: hex(id),
    dictionary: `<< /Filter /Standard /V ${revision === 2 ? 1 : revision === 3 ? 2 : 4} /R ${revision} /Length ${length * 8} ${filters}/O <${hex(o)}> /U <${hex(u)}> /P ${permissions} >>`,
    encrypt: (data, object, generation = 0) => (aes ? aesStream(objectKey(object, generation), data) : rc4(objectKey(object, generation), data)),
  };
}
