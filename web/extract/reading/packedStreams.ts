// The packed streams of a PDF file that could unpack to more than they hold, found in its bytes: a
// stream's dictionary always stands in the file as text (never inside an object stream), so its
// filters can be read there, and its data runs from the line after "stream" to "endstream".
// Images are left out: the engine unpacks only the bytes their declared size needs, and refuses
// those too large to decode.
import { bytesOfText, isWhite } from "./pdfBytes";
import { growingLayers, type Layer, layerNames } from "./unpackLayers";

/**
 * A stream's packed data, bytes `start` to `end` (exclusive) of the file, its layers, first to undo
 * first, and whether its LZW codes widen early (as they do unless its parameters say 0).
 */
export interface PackedStream {
  start: number;
  end: number;
  layers: Layer[];
  earlyChange: 0 | 1;
  /** The object number and generation of the stream ("12 0 obj" before its dictionary), which its key in an encrypted file is made from. */
  object?: [number, number];
  /** Whether it is a cross-reference stream, which encryption leaves as it is. */
  crossReference: boolean;
}

const streamWord = bytesOfText("stream");
const endWord = bytesOfText("endstream");
const encryptWord = bytesOfText("/Encrypt");

const latin1 = new TextDecoder("latin1");
const isDelimiter = (b: number) => isWhite(b) || b === 0x2f || b === 0x5b || b === 0x5d || b === 0x3c || b === 0x3e || b === 0x28 || b === 0x29;

function wordAt(bytes: Uint8Array, at: number, word: Uint8Array): boolean {
  for (let k = 0; k < word.length; k++) if (bytes[at + k] !== word[k]) return false;
  return true;
}

/**
 * Where the dictionary ending just before `at` (at its ">>") begins, nested dictionaries counted;
 * -1 if none begins after `floor`.
 */
function dictionaryStart(bytes: Uint8Array, at: number, floor: number): number {
  let i = at - 1;
  while (i > floor && isWhite(bytes[i])) i--;
  if (i < floor + 1 || bytes[i] !== 0x3e || bytes[i - 1] !== 0x3e) return -1;
  let depth = 0;
  for (; i > floor; i--) {
    if (bytes[i] === 0x3e && bytes[i - 1] === 0x3e) {
      depth++;
      i--;
    } else if (bytes[i] === 0x3c && bytes[i - 1] === 0x3c) {
      depth--;
      i--;
      if (depth === 0) return i;
    }
  }
  return -1;
}

/** The number and generation of the object whose dictionary begins at `head` ("12 0 obj <<"), when they stand there. */
function objectNumberBefore(bytes: Uint8Array, head: number): [number, number] | undefined {
  let i = head - 1;
  while (i >= 0 && isWhite(bytes[i])) i--;
  if (i < 2 || bytes[i - 2] !== 0x6f || bytes[i - 1] !== 0x62 || bytes[i] !== 0x6a) return undefined;
  i -= 3;
  const number = () => {
    while (i >= 0 && isWhite(bytes[i])) i--;
    let value = 0;
    let scale = 1;
    const end = i;
    for (; i >= 0 && bytes[i] >= 0x30 && bytes[i] <= 0x39 && end - i < 10; i--, scale *= 10) value += (bytes[i] - 0x30) * scale;
    return i === end ? undefined : value;
  };
  const generation = number();
  const object = number();
  return object === undefined || generation === undefined ? undefined : [object, generation];
}

/**
 * The layers of a stream of this dictionary's text, when one of them can grow and each can be
 * undone here; whether it is an image or a cross-reference stream; and its /Length when given as a number.
 */
function filtersOf(dictionary: string): { layers: Layer[]; image: boolean; crossReference: boolean; earlyChange: 0 | 1; length?: number } {
  const image = /\/Subtype\s*\/Image\b/.test(dictionary);
  const crossReference = /\/Type\s*\/XRef\b/.test(dictionary);
  // A length given as a reference (12 0 R) is not a number here.
  const length = /\/Length\s+(\d+)(?![\d\s]*R\b)/.exec(dictionary)?.[1];
  const filter = /\/Filter\s*(\/[A-Za-z0-9]+|\[[^\]]*\])/.exec(dictionary)?.[1];
  const layers = (filter?.match(/\/[A-Za-z0-9]+/g) ?? []).map((name) => layerNames[name]);
  // Any other filter in the chain (an image's, or encryption's), or none that can grow, leaves the stream out.
  const known = layers.every((layer) => layer !== undefined) && layers.some((layer) => growingLayers.has(layer));
  const earlyChange = /\/EarlyChange\s+0\b/.test(dictionary) ? 0 : 1;
  return { layers: known ? layers : [], image, crossReference, earlyChange, ...(length !== undefined && { length: Number(length) }) };
}

/**
 * Reads a file's bytes a stretch at a time (so that a large file can be read in parts between other
 * work) for the streams that are not images and could unpack to more than they hold.
 */
export class PackedStreamScan {
  readonly streams: PackedStream[] = [];
  /** Where the last "/Encrypt" outside stream data stands (a trailer's), or -1: the file is encrypted. */
  encryptAt = -1;
  /** Bytes before this are data of a stream already found, not to be read for keywords. */
  private skipTo = 0;
  /**
   * No dictionary begins before this: the end of the last "stream" keyword read, or of the last
   * stream's data. Each search back for a dictionary stops there, so that the file is read back
   * over at most once however many stray keywords it holds, and a dictionary of any length is found.
   */
  private floor = 0;

  constructor(private readonly bytes: Uint8Array) {}

  /** Reads the "stream" keywords that start in bytes `from` to `to` (exclusive). */
  read(from: number, to: number) {
    const { bytes } = this;
    for (let i = Math.max(from, this.skipTo); i < Math.min(to, bytes.length); i++) {
      if (bytes[i] === 0x2f && wordAt(bytes, i, encryptWord) && isDelimiter(bytes[i + encryptWord.length] ?? 0x20)) this.encryptAt = i;
      if (bytes[i] !== 0x73 || !wordAt(bytes, i, streamWord)) continue;
      // The keyword stands alone, after a dictionary, with its line's end after it.
      if (i === 0 || !isDelimiter(bytes[i - 1])) continue;
      let start = i + streamWord.length;
      if (bytes[start] === 0x0d) start++;
      if (bytes[start] !== 0x0a && bytes[start - 1] !== 0x0d) continue;
      if (bytes[start] === 0x0a) start++;
      const head = dictionaryStart(bytes, i, this.floor);
      this.floor = start;
      if (head < 0) continue;
      const found = filtersOf(latin1.decode(bytes.subarray(head, i)));
      const { end, dataEnd } = this.endOf(start, found.length);
      if (end < 0) return;
      this.skipTo = end;
      this.floor = end;
      i = end - 1;
      if (found.layers.length && !found.image) {
        const object = objectNumberBefore(bytes, head);
        const { layers, earlyChange, crossReference } = found;
        this.streams.push({ start, end: dataEnd, layers, earlyChange, crossReference, ...(object && { object }) });
      }
    }
  }

  /**
   * Where the "endstream" after `start` begins (`end`) and where the data ends: past the stated
   * length, when the keyword stands there (a large image's data is not read), the data being
   * exactly that long; else the first keyword after `start`, the line end before it left off;
   * -1 when the file ends first.
   */
  private endOf(start: number, length?: number): { end: number; dataEnd: number } {
    const { bytes } = this;
    if (length !== undefined) {
      let at = start + length;
      while (at < bytes.length && isWhite(bytes[at]) && at < start + length + 2) at++;
      if (wordAt(bytes, at, endWord)) return { end: at, dataEnd: start + length };
    }
    for (let i = start; i + endWord.length <= bytes.length; i++) if (bytes[i] === 0x65 && wordAt(bytes, i, endWord)) return { end: i, dataEnd: trimmed(bytes, start, i) };
    return { end: -1, dataEnd: -1 };
  }
}

/** The end of a stream's data with the line end before "endstream" left off. */
function trimmed(bytes: Uint8Array, start: number, end: number): number {
  let e = end;
  if (e > start && bytes[e - 1] === 0x0a) e--;
  if (e > start && bytes[e - 1] === 0x0d) e--;
  return e;
}
