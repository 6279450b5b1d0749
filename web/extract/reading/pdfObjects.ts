// A reader of the few PDF objects the file scan needs to read as values (the trailer's entries, the
// encryption dictionary): numbers, names, strings, arrays, dictionaries and references, from the
// file's bytes. Anything else reads as undefined.
import { hexDigit, isWhite } from "./pdfBytes";

export type PdfValue = number | boolean | null | PdfName | Uint8Array | PdfValue[] | PdfDictionary | PdfReference;
export interface PdfName {
  name: string;
}
export interface PdfReference {
  object: number;
  generation: number;
}
export type PdfDictionary = Map<string, PdfValue>;

const isDelimiter = (b: number) => b === 0x28 || b === 0x29 || b === 0x3c || b === 0x3e || b === 0x5b || b === 0x5d || b === 0x7b || b === 0x7d || b === 0x2f || b === 0x25;
/** How deep arrays and dictionaries may nest before reading gives up. */
const deepest = 32;

/** Reads PDF objects from bytes, from a position on. */
export class ObjectReader {
  constructor(private readonly bytes: Uint8Array, public at: number) {}

  private skipWhite() {
    const { bytes } = this;
    while (this.at < bytes.length) {
      if (isWhite(bytes[this.at])) this.at++;
      else if (bytes[this.at] === 0x25) while (this.at < bytes.length && bytes[this.at] !== 0x0a && bytes[this.at] !== 0x0d) this.at++;
      else break;
    }
  }

  /** The next regular word (a number, a keyword, true or false), as text. */
  private word(): string {
    const { bytes } = this;
    const start = this.at;
    while (this.at < bytes.length && !isWhite(bytes[this.at]) && !isDelimiter(bytes[this.at])) this.at++;
    return String.fromCharCode(...bytes.subarray(start, this.at));
  }

  /** The object at the reading position, or undefined where the bytes hold none of the kinds read here. */
  read(depth = 0): PdfValue | undefined {
    const { bytes } = this;
    this.skipWhite();
    if (this.at >= bytes.length || depth > deepest) return undefined;
    const b = bytes[this.at];
    if (b === 0x2f) {
      this.at++;
      return { name: this.word() };
    }
    if (b === 0x28) return this.literalString();
    if (b === 0x3c && bytes[this.at + 1] === 0x3c) return this.dictionary(depth);
    if (b === 0x3c) return this.hexString();
    if (b === 0x5b) {
      this.at++;
      const items: PdfValue[] = [];
      for (;;) {
        this.skipWhite();
        if (this.at >= bytes.length) return undefined;
        if (bytes[this.at] === 0x5d) {
          this.at++;
          return items;
        }
        const item = this.read(depth + 1);
        if (item === undefined) return undefined;
        items.push(item);
      }
    }
    const word = this.word();
    if (word === "true" || word === "false") return word === "true";
    if (word === "null") return null;
    if (!/^[+-]?(\d+\.?\d*|\.\d+)$/.test(word)) return undefined;
    const number = Number(word);
    // Two whole numbers and R: a reference.
    const back = this.at;
    this.skipWhite();
    const second = this.word();
    this.skipWhite();
    if (/^\d+$/.test(word) && /^\d+$/.test(second) && bytes[this.at] === 0x52 && (this.at + 1 >= bytes.length || isWhite(bytes[this.at + 1]) || isDelimiter(bytes[this.at + 1]))) {
      this.at++;
      return { object: number, generation: Number(second) };
    }
    this.at = back;
    return number;
  }

  private dictionary(depth: number): PdfDictionary | undefined {
    const { bytes } = this;
    this.at += 2;
    const entries: PdfDictionary = new Map();
    for (;;) {
      this.skipWhite();
      if (this.at >= bytes.length) return undefined;
      if (bytes[this.at] === 0x3e && bytes[this.at + 1] === 0x3e) {
        this.at += 2;
        return entries;
      }
      const key = this.read(depth + 1);
      if (!key || typeof key !== "object" || !("name" in key)) return undefined;
      const value = this.read(depth + 1);
      if (value === undefined) return undefined;
      entries.set(key.name, value);
    }
  }

  private hexString(): Uint8Array | undefined {
    const { bytes } = this;
    const out: number[] = [];
    let high = -1;
    for (this.at++; this.at < bytes.length; this.at++) {
      const b = bytes[this.at];
      if (b === 0x3e) {
        this.at++;
        if (high >= 0) out.push(high << 4);
        return new Uint8Array(out);
      }
      const d = hexDigit(b);
      if (d < 0) continue;
      if (high < 0) high = d;
      else {
        out.push((high << 4) | d);
        high = -1;
      }
    }
    return undefined;
  }

  private literalString(): Uint8Array | undefined {
    const { bytes } = this;
    const out: number[] = [];
    let depth = 0;
    const escapes: Record<number, number> = { 0x6e: 0x0a, 0x72: 0x0d, 0x74: 0x09, 0x62: 0x08, 0x66: 0x0c };
    for (this.at++; this.at < bytes.length; this.at++) {
      const b = bytes[this.at];
      if (b === 0x29 && depth === 0) {
        this.at++;
        return new Uint8Array(out);
      }
      if (b === 0x28) depth++;
      if (b === 0x29) depth--;
      if (b !== 0x5c) {
        out.push(b);
        continue;
      }
      const next = bytes[++this.at];
      if (next >= 0x30 && next <= 0x37) {
        // Up to three octal digits.
        let value = 0;
        let digits = 0;
        for (; digits < 3 && bytes[this.at] >= 0x30 && bytes[this.at] <= 0x37; digits++) value = value * 8 + bytes[this.at++] - 0x30;
        this.at--;
        out.push(value & 255);
      } else if (next === 0x0d || next === 0x0a) {
        // A line break after a backslash continues the string.
        if (next === 0x0d && bytes[this.at + 1] === 0x0a) this.at++;
      } else out.push(escapes[next] ?? next);
    }
    return undefined;
  }
}

/** The object read at `at` of the bytes. */
export const objectAt = (bytes: Uint8Array, at: number) => new ObjectReader(bytes, at).read();

/** A dictionary's entry as a number, a name's text or a string's bytes, when it is one. */
export const numberIn = (dictionary: PdfDictionary, key: string) => {
  const value = dictionary.get(key);
  return typeof value === "number" ? value : undefined;
};
export const nameIn = (dictionary: PdfDictionary, key: string) => {
  const value = dictionary.get(key);
  return value && typeof value === "object" && "name" in value ? value.name : undefined;
};
export const bytesIn = (dictionary: PdfDictionary, key: string) => {
  const value = dictionary.get(key);
  return value instanceof Uint8Array ? value : undefined;
};
export const dictionaryIn = (dictionary: PdfDictionary, key: string) => {
  const value = dictionary.get(key);
  return value instanceof Map ? value : undefined;
};
