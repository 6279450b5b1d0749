// The keys of a file encrypted by the standard security handler with an empty user password (as
// files are that only restrict printing or copying, which any reader opens without asking): its
// streams are then decrypted here too, so that what they unpack to can be counted before the
// engine reads them. A file that needs a password is left alone: the engine cannot open it either.
import { inStretches } from "../../shared/nextTask";
import { md5 } from "./md5";
import { rc4 } from "./rc4";
import { byteTransform } from "./unpackLayers";
import { bytesOfText } from "./pdfBytes";
import { bytesIn, dictionaryIn, nameIn, numberIn, objectAt, type PdfDictionary, type PdfValue } from "./pdfObjects";

/** How a stream's data is decrypted: RC4 under its object's key, or AES in CBC mode, its first 16 bytes the IV. */
export interface StreamLock {
  cipher: "rc4" | "aes";
  /** The key of the stream of object `object`, generation `generation`. */
  keyFor(object: number, generation: number): Uint8Array;
}

/** The padding a password is filled out to 32 bytes with; the empty password is all of it. */
const passwordPad = new Uint8Array([
  0x28, 0xbf, 0x4e, 0x5e, 0x4e, 0x75, 0x8a, 0x41, 0x64, 0x00, 0x4e, 0x56, 0xff, 0xfa, 0x01, 0x08,
  0x2e, 0x2e, 0x00, 0xb6, 0xd0, 0x68, 0x3e, 0x80, 0x2f, 0x0c, 0xa9, 0xfe, 0x64, 0x53, 0x69, 0x7a,
]);

const joined = (...parts: Uint8Array[]) => {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  parts.reduce((at, p) => (out.set(p, at), at + p.length), 0);
  return out;
};
const same = (a: Uint8Array, b: Uint8Array) => a.length === b.length && a.every((v, k) => v === b[k]);

/** Where the last `word` stands in bytes `from` to `to`, or -1. */
function lastIndexOf(bytes: Uint8Array, word: Uint8Array, from: number, to: number): number {
  outer: for (let i = Math.min(to, bytes.length) - word.length; i >= Math.max(0, from); i--) {
    for (let k = 0; k < word.length; k++) if (bytes[i + k] !== word[k]) continue outer;
    return i;
  }
  return -1;
}

/** File bytes searched between two pauses. */
const searchStretch = 8 * 1024 * 1024;

/** The object `object` of the file, read after its last "N G obj" (the newest update's), the file searched a stretch at a time. */
async function indirectObject(bytes: Uint8Array, object: number, generation: number, signal: AbortSignal): Promise<PdfValue | undefined> {
  const head = bytesOfText(`${object} ${generation} obj`);
  let last = -1;
  await inStretches(bytes.length, searchStretch, (from, to) => {
    for (let at = lastIndexOf(bytes, head, from, to + head.length - 1); at >= from; at = lastIndexOf(bytes, head, from, at + head.length - 1)) {
      // The number stands alone, not as the end of a longer one.
      if (at === 0 || !(bytes[at - 1] >= 0x30 && bytes[at - 1] <= 0x39)) {
        last = Math.max(last, at);
        break;
      }
    }
  }, { signal });
  return last >= 0 ? objectAt(bytes, last + head.length) : undefined;
}

/** The value, or the object it refers to. */
async function resolved(bytes: Uint8Array, value: PdfValue | undefined, signal: AbortSignal): Promise<PdfValue | undefined> {
  return value && typeof value === "object" && "object" in value ? indirectObject(bytes, value.object, value.generation, signal) : value;
}

/** The file key of revisions 2 to 4 for the empty password (the reference's algorithm 2), checked against /U. */
function md5Key(dictionary: PdfDictionary, id: Uint8Array, revision: number, length: number, encryptMetadata: boolean): Uint8Array | undefined {
  const owner = bytesIn(dictionary, "O");
  const user = bytesIn(dictionary, "U");
  const permissions = numberIn(dictionary, "P");
  if (!owner || !user || permissions === undefined) return undefined;
  const p = new Uint8Array(4);
  new DataView(p.buffer).setInt32(0, permissions, true);
  let hash = md5(joined(passwordPad, owner.subarray(0, 32), p, id, revision >= 4 && !encryptMetadata ? new Uint8Array([255, 255, 255, 255]) : new Uint8Array()));
  if (revision >= 3) for (let k = 0; k < 50; k++) hash = md5(hash.subarray(0, length));
  const key = hash.subarray(0, length);
  if (revision === 2) return same(rc4(key)(passwordPad), user.subarray(0, 32)) ? key : undefined;
  let check = rc4(key)(md5(joined(passwordPad, id)));
  for (let k = 1; k <= 19; k++) check = rc4(key.map((b) => b ^ k))(check);
  return same(check, user.subarray(0, 16)) ? key : undefined;
}

const subtle = () => globalThis.crypto.subtle;
const digest = async (name: string, data: Uint8Array) => new Uint8Array(await subtle().digest(name, data as BufferSource));
const aesKey = (key: Uint8Array, usage: KeyUsage) => subtle().importKey("raw", key as BufferSource, "AES-CBC", false, [usage]);

/** AES-CBC of whole blocks without padding: the padding block the browser adds is left off. */
async function aesEncrypt(key: Uint8Array, iv: Uint8Array, data: Uint8Array): Promise<Uint8Array> {
  const out = new Uint8Array(await subtle().encrypt({ name: "AES-CBC", iv: iv as BufferSource }, await aesKey(key, "encrypt"), data as BufferSource));
  return out.subarray(0, data.length);
}

/**
 * AES-CBC decryption of whole blocks without padding: the browser checks a padding block, so one
 * is made for the data's last block (the encryption of sixteen 16s chained to it) and put after it.
 */
async function aesDecryptBlocks(key: Uint8Array, iv: Uint8Array, data: Uint8Array): Promise<Uint8Array> {
  const last = data.subarray(data.length - 16);
  const padBlock = (await aesEncrypt(key, last, new Uint8Array(16).fill(16))).subarray(0, 16);
  const out = await subtle().decrypt({ name: "AES-CBC", iv: iv as BufferSource }, await aesKey(key, "decrypt"), joined(data, padBlock) as BufferSource);
  return new Uint8Array(out);
}

/** The hash of revision 6 (the reference's algorithm 2.B) of the empty password with a salt. */
async function hardenedHash(salt: Uint8Array): Promise<Uint8Array> {
  let k = await digest("SHA-256", salt);
  for (let round = 0, last = 0; round < 64 || last > round - 32; round++) {
    const once = k;
    const repeated = new Uint8Array(once.length * 64);
    for (let r = 0; r < 64; r++) repeated.set(once, r * once.length);
    const e = await aesEncrypt(k.subarray(0, 16), k.subarray(16, 32), repeated);
    const remainder = e.subarray(0, 16).reduce((sum, b) => sum + b, 0) % 3;
    k = await digest(["SHA-256", "SHA-384", "SHA-512"][remainder], e);
    last = e[e.length - 1];
  }
  return k.subarray(0, 32);
}

/** The file key of revisions 5 and 6 for the empty password, checked against /U. */
async function sha256Key(dictionary: PdfDictionary, revision: number): Promise<Uint8Array | undefined> {
  const user = bytesIn(dictionary, "U");
  const userKey = bytesIn(dictionary, "UE");
  if (!user || user.length < 48 || !userKey || userKey.length < 32) return undefined;
  const hash = (salt: Uint8Array) => (revision >= 6 ? hardenedHash(salt) : digest("SHA-256", salt));
  if (!same(await hash(user.subarray(32, 40)), user.subarray(0, 32))) return undefined;
  return aesDecryptBlocks(await hash(user.subarray(40, 48)), new Uint8Array(16), userKey.subarray(0, 32));
}

/**
 * The lock of the file's streams when the file is encrypted by the standard security handler with
 * an empty user password (`encryptAt`: where its trailer's "/Encrypt" stands, -1 for none);
 * undefined when it is not encrypted, needs a password, or is locked in a way not read here (its
 * streams are then counted as they stand, and any the engine decrypts go uncounted).
 */
export async function emptyPasswordLock(bytes: Uint8Array, encryptAt: number, signal: AbortSignal): Promise<StreamLock | undefined> {
  if (encryptAt < 0) return undefined;
  const dictionary = await resolved(bytes, objectAt(bytes, encryptAt + "/Encrypt".length), signal);
  if (!(dictionary instanceof Map) || nameIn(dictionary, "Filter") !== "Standard") return undefined;
  // The file's identifier stands in the same trailer as the reference.
  const trailerReach = 4096;
  const idAt = lastIndexOf(bytes, bytesOfText("/ID"), encryptAt - trailerReach, encryptAt + trailerReach);
  const ids = idAt >= 0 ? await resolved(bytes, objectAt(bytes, idAt + 3), signal) : undefined;
  const id = Array.isArray(ids) && ids[0] instanceof Uint8Array ? ids[0] : new Uint8Array();
  const version = numberIn(dictionary, "V") ?? 0;
  const revision = numberIn(dictionary, "R") ?? 0;
  const encryptMetadata = dictionary.get("EncryptMetadata") !== false;
  try {
    if (version === 1 || version === 2) {
      const length = version === 1 ? 5 : Math.min(16, Math.max(5, (numberIn(dictionary, "Length") ?? 40) / 8));
      const key = md5Key(dictionary, id, revision, length, encryptMetadata);
      return key && objectKeys(key, "rc4");
    }
    // Crypt filters: the one named for streams says how they are locked.
    const filter = dictionaryIn(dictionaryIn(dictionary, "CF") ?? new Map(), nameIn(dictionary, "StmF") ?? "Identity");
    const method = filter && nameIn(filter, "CFM");
    if (version === 4 && (method === "V2" || method === "AESV2")) {
      const stated = numberIn(filter!, "Length") ?? 16;
      const key = md5Key(dictionary, id, revision, Math.min(16, stated > 32 ? stated / 8 : stated), encryptMetadata);
      return key && objectKeys(key, method === "V2" ? "rc4" : "aes");
    }
    if (version === 5 && method === "AESV3") {
      const key = await sha256Key(dictionary, revision);
      return key && { cipher: "aes", keyFor: () => key };
    }
  } catch {
    // A key that cannot be made (a damaged dictionary) leaves the streams uncounted.
  }
  return undefined;
}

/** Keys made for each object from the file key (the reference's algorithm 1). */
function objectKeys(fileKey: Uint8Array, cipher: "rc4" | "aes"): StreamLock {
  return {
    cipher,
    keyFor: (object, generation) => {
      const salt = cipher === "aes" ? bytesOfText("sAlT") : new Uint8Array();
      const id = new Uint8Array([object & 255, (object >> 8) & 255, (object >> 16) & 255, generation & 255, (generation >> 8) & 255]);
      return md5(joined(fileKey, id, salt)).subarray(0, Math.min(16, fileKey.length + 5));
    },
  };
}

/** A stream's data decrypted whole by AES-CBC under its key, its first 16 bytes the IV; undefined when that fails. */
export async function aesDecrypted(key: Uint8Array, data: Uint8Array): Promise<Uint8Array | undefined> {
  if (data.length < 32 || data.length % 16 !== 0) return undefined;
  try {
    return new Uint8Array(await subtle().decrypt({ name: "AES-CBC", iv: data.subarray(0, 16) as BufferSource }, await aesKey(key, "decrypt"), data.subarray(16) as BufferSource));
  } catch {
    return undefined;
  }
}

/** RC4 decryption under a key as a stream transform. */
export function fromRc4(key: Uint8Array): TransformStream<BufferSource, BufferSource> {
  const cipher = rc4(key);
  return byteTransform((bytes, emit) => emit(cipher(bytes)));
}
