// The ways a PDF stream's data may be packed, each undone as a stream transform that keeps only
// the little state it needs between chunks, so that a stream can be unpacked and counted without
// holding what it unpacks to.
import { hexDigit, isWhite } from "./pdfBytes";

/** How a stream's data is to be undone: Flate, LZW, runs, hexadecimal digits or base-85 digits. */
export type Layer = "flate" | "lzw" | "runs" | "hex" | "base85";

/** Layers that can give more bytes than they read; the others only shrink their data. */
export const growingLayers: ReadonlySet<Layer> = new Set(["flate", "lzw", "runs"]);

/** The filter names (long and short) of each layer. */
export const layerNames: Readonly<Record<string, Layer>> = {
  "/FlateDecode": "flate", "/Fl": "flate",
  "/LZWDecode": "lzw", "/LZW": "lzw",
  "/RunLengthDecode": "runs", "/RL": "runs",
  "/ASCIIHexDecode": "hex", "/AHx": "hex",
  "/ASCII85Decode": "base85", "/A85": "base85",
};

/** A chunk's bytes, whether it came as a buffer or as a view of one. */
const bytesOf = (chunk: BufferSource) => (chunk instanceof ArrayBuffer ? new Uint8Array(chunk) : new Uint8Array(chunk.buffer, chunk.byteOffset, chunk.byteLength));

/** A transform of byte chunks from a function that turns one chunk (and, at the end, nothing) into bytes. */
export function byteTransform(step: (bytes: Uint8Array, emit: (out: Uint8Array<ArrayBuffer>) => void) => void, end?: (emit: (out: Uint8Array<ArrayBuffer>) => void) => void) {
  return new TransformStream<BufferSource, BufferSource>({
    transform(chunk, controller) {
      step(bytesOf(chunk), (out) => out.length && controller.enqueue(out));
    },
    flush(controller) {
      end?.((out) => out.length && controller.enqueue(out));
    },
  });
}

/** Cuts the bytes passing through into pieces of at most `size`. */
export function inPieces(size: number): TransformStream<BufferSource, BufferSource> {
  return byteTransform((bytes, emit) => {
    for (let at = 0; at < bytes.length; at += size) emit(bytes.slice(at, at + size));
  });
}

/** Bytes written as hexadecimal digits, read back: white space passes over, ">" ends the data, an odd last digit is followed by 0. */
export function fromHexDigits(): TransformStream<BufferSource, BufferSource> {
  let high = -1;
  let ended = false;
  const last = (emit: (out: Uint8Array<ArrayBuffer>) => void) => {
    if (high >= 0) emit(new Uint8Array([high << 4]));
    high = -1;
  };
  return byteTransform((bytes, emit) => {
    if (ended) return;
    const out = new Uint8Array(Math.ceil(bytes.length / 2));
    let n = 0;
    for (const b of bytes) {
      if (b === 0x3e) {
        ended = true;
        break;
      }
      const d = hexDigit(b);
      if (d < 0) continue;
      if (high < 0) high = d;
      else {
        out[n++] = (high << 4) | d;
        high = -1;
      }
    }
    emit(out.subarray(0, n));
    if (ended) last(emit);
  }, (emit) => !ended && last(emit));
}

/**
 * Bytes written as base-85 digits, read back: five digits ("!" to "u") give four bytes, "z" four
 * zeros, white space passes over, "~" ends the data, and a last group of n digits gives n − 1 bytes.
 */
export function fromBase85Digits(): TransformStream<BufferSource, BufferSource> {
  const group: number[] = [];
  let ended = false;
  const last = (emit: (out: Uint8Array<ArrayBuffer>) => void) => {
    if (group.length > 1) {
      const kept = group.length - 1;
      while (group.length < 5) group.push(84);
      emit(wordBytes(group).subarray(0, kept));
    }
    group.length = 0;
  };
  const wordBytes = (digits: number[]) => {
    const word = digits.reduce((sum, d) => sum * 85 + d, 0) >>> 0;
    return new Uint8Array([word >>> 24, (word >>> 16) & 255, (word >>> 8) & 255, word & 255]);
  };
  return byteTransform((bytes, emit) => {
    if (ended) return;
    const out = new Uint8Array(bytes.length * 4);
    let n = 0;
    for (const b of bytes) {
      if (b === 0x7e) {
        ended = true;
        break;
      }
      if (b === 0x7a && group.length === 0) n += 4;
      else if (b >= 0x21 && b <= 0x75) {
        group.push(b - 0x21);
        if (group.length === 5) {
          out.set(wordBytes(group), n);
          n += 4;
          group.length = 0;
        }
      } else if (!isWhite(b)) {
        // Anything else is a fault in the data, where the engine stops reading it too.
        ended = true;
        break;
      }
    }
    emit(out.subarray(0, n));
    if (ended) last(emit);
  }, (emit) => !ended && last(emit));
}

/**
 * Bytes in runs, read back: a length byte below 128 is followed by that many plus one bytes to
 * copy, one above 128 by a byte to repeat 257 minus it times, and 128 ends the data.
 */
export function fromRuns(): TransformStream<BufferSource, BufferSource> {
  /** Bytes still to copy of a literal run, or -1 when a repeat waits for its byte, or 0 between runs. */
  let toCopy = 0;
  let repeats = 0;
  let ended = false;
  return byteTransform((bytes, emit) => {
    let at = 0;
    while (at < bytes.length && !ended) {
      if (toCopy > 0) {
        const take = Math.min(toCopy, bytes.length - at);
        emit(bytes.slice(at, at + take));
        toCopy -= take;
        at += take;
      } else if (toCopy < 0) {
        emit(new Uint8Array(repeats).fill(bytes[at++]));
        toCopy = 0;
      } else {
        const length = bytes[at++];
        if (length === 128) ended = true;
        else if (length < 128) toCopy = length + 1;
        else {
          toCopy = -1;
          repeats = 257 - length;
        }
      }
    }
  });
}

/** Codes that restart the table and that end the data. */
const clearCode = 256;
const endCode = 257;
/** The longest code, in bits, and the table's size. */
const widestCode = 12;
const tableSize = 1 << widestCode;

/**
 * Bytes packed by LZW, read back: codes of 9 to 12 bits, most significant first, each a table
 * entry (a byte, or an earlier entry with one byte more); `earlyChange` 1 widens the codes one
 * entry before the table needs it, as PDF writers do unless told otherwise.
 */
export function fromLzw(earlyChange: 0 | 1 = 1): TransformStream<BufferSource, BufferSource> {
  // Each entry is its prefix's code and its last byte; its bytes are spelt out backwards.
  const prefixes = new Int32Array(tableSize);
  const lastBytes = new Uint8Array(tableSize);
  const lengths = new Int32Array(tableSize);
  for (let b = 0; b < 256; b++) {
    prefixes[b] = -1;
    lastBytes[b] = b;
    lengths[b] = 1;
  }
  let next = 258;
  let width = 9;
  let previous = -1;
  let bits = 0;
  let bitCount = 0;
  let ended = false;
  const firstByte = (code: number) => {
    let c = code;
    while (prefixes[c] >= 0) c = prefixes[c];
    return lastBytes[c];
  };
  const spell = (code: number, last?: number): Uint8Array<ArrayBuffer> => {
    const length = lengths[code] + (last === undefined ? 0 : 1);
    const out = new Uint8Array(length);
    let at = length - 1;
    if (last !== undefined) out[at--] = last;
    for (let c = code; c >= 0; c = prefixes[c]) out[at--] = lastBytes[c];
    return out;
  };
  return byteTransform((bytes, emit) => {
    for (const b of bytes) {
      if (ended) return;
      bits = ((bits << 8) | b) & 0xffffff;
      bitCount += 8;
      while (bitCount >= width && !ended) {
        const code = (bits >>> (bitCount - width)) & ((1 << width) - 1);
        bitCount -= width;
        if (code === clearCode) {
          next = 258;
          width = 9;
          previous = -1;
          continue;
        }
        if (code === endCode) {
          ended = true;
          break;
        }
        let out: Uint8Array<ArrayBuffer>;
        if (code < 256 || (code >= 258 && code < next)) out = spell(code);
        else if (code === next && previous >= 0) out = spell(previous, firstByte(previous));
        else {
          // A code not yet in the table: the data is damaged, and the engine stops there too.
          ended = true;
          break;
        }
        emit(out);
        if (previous >= 0 && next < tableSize) {
          prefixes[next] = previous;
          lastBytes[next] = out[0];
          lengths[next] = lengths[previous] + 1;
          next++;
          if (next + earlyChange >= 1 << width && width < widestCode) width++;
        }
        previous = code;
      }
    }
  });
}

/** The transform that undoes a layer. */
export function undoing(layer: Layer, earlyChange: 0 | 1 = 1): TransformStream<BufferSource, BufferSource> {
  switch (layer) {
    case "flate": return new DecompressionStream("deflate");
    case "lzw": return fromLzw(earlyChange);
    case "runs": return fromRuns();
    case "hex": return fromHexDigits();
    case "base85": return fromBase85Digits();
  }
}
