// Whether a PDF file's packed streams unpack to more than a page of labels could need: a content
// stream of blanks packed once or twice (or packed and written in hexadecimal digits) unpacks to gigabytes, and the PDF engine keeps every byte it
// has unpacked until the stream ends, so such a file is refused before the engine reads it. The
// streams are unpacked here with the browser's own inflater, counting the bytes and keeping none.
import { inStretches, nextTask } from "../../shared/nextTask";
import { type PackedStream, PackedStreamScan } from "./packedStreams";

/** The most a stream may unpack to, in bytes: far past any page of labels (a path of 2 million segments is some 40 MB). */
export const largestUnpackedBytes = 256 * 1024 * 1024;

/** Packed bytes handed to the inflater at a time: a bomb's kilobyte unpacks to about a megabyte. */
const inputChunk = 4096;
/** Unpacked bytes counted between two pauses, so that the page answers meanwhile. */
const countedStretch = 4 * 1024 * 1024;
/** File bytes read for streams between two pauses. */
const scanStretch = 8 * 1024 * 1024;

/** The stream's packed bytes, a small piece at a time. */
function packedBytes(bytes: Uint8Array, { start, end }: PackedStream): ReadableStream<BufferSource> {
  let at = start;
  return new ReadableStream<BufferSource>({
    pull(controller) {
      if (at >= end) controller.close();
      else {
        controller.enqueue(bytes.slice(at, Math.min(end, at + inputChunk)));
        at += inputChunk;
      }
    },
  });
}

/** A chunk's bytes, whether it came as a buffer or as a view of one. */
const bytesOf = (chunk: BufferSource) => (chunk instanceof ArrayBuffer ? new Uint8Array(chunk) : new Uint8Array(chunk.buffer, chunk.byteOffset, chunk.byteLength));

/** Cuts the bytes passing through into pieces of at most `inputChunk`. */
function inPieces(): TransformStream<BufferSource, BufferSource> {
  return new TransformStream<BufferSource, BufferSource>({
    transform(chunk, controller) {
      const bytes = bytesOf(chunk);
      for (let at = 0; at < bytes.length; at += inputChunk) controller.enqueue(bytes.slice(at, at + inputChunk));
    },
  });
}

/** Bytes written as hexadecimal digits, read back: white space passes over, ">" ends the data, an odd last digit is followed by 0. */
function fromHexDigits(): TransformStream<BufferSource, BufferSource> {
  let high = -1;
  let ended = false;
  const digit = (b: number) => (b >= 0x30 && b <= 0x39 ? b - 0x30 : b >= 0x41 && b <= 0x46 ? b - 0x37 : b >= 0x61 && b <= 0x66 ? b - 0x57 : -1);
  return new TransformStream<BufferSource, BufferSource>({
    transform(chunk, controller) {
      if (ended) return;
      const bytes = bytesOf(chunk);
      const out = new Uint8Array(Math.ceil(bytes.length / 2) + 1);
      let n = 0;
      for (const b of bytes) {
        if (b === 0x3e) {
          ended = true;
          break;
        }
        const d = digit(b);
        if (d < 0) continue;
        if (high < 0) high = d;
        else {
          out[n++] = (high << 4) | d;
          high = -1;
        }
      }
      if (ended && high >= 0) out[n++] = high << 4;
      if (n) controller.enqueue(out.slice(0, n));
    },
    flush(controller) {
      if (!ended && high >= 0) controller.enqueue(new Uint8Array([high << 4]));
    },
  });
}

/**
 * Whether the stream unpacks to more than `limit` bytes. A stream the inflater cannot read (damaged,
 * or encrypted) counts as what it gave before failing: the engine meets the same fault.
 */
async function unpacksPast(bytes: Uint8Array, stream: PackedStream, limit: number, signal: AbortSignal): Promise<boolean> {
  let body: ReadableStream<BufferSource> = packedBytes(bytes, stream);
  for (const [k, layer] of stream.layers.entries()) {
    // What one layer gives is handed to the next in small pieces too.
    if (k > 0) body = body.pipeThrough(inPieces());
    body = body.pipeThrough(layer === "flate" ? new DecompressionStream("deflate") : fromHexDigits());
  }
  const reader = body.getReader();
  let total = 0;
  let sincePause = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return false;
      total += value.byteLength;
      sincePause += value.byteLength;
      if (total > limit) return true;
      if (sincePause >= countedStretch) {
        sincePause = 0;
        await nextTask();
        if (signal.aborted) return false;
      }
    }
  } catch {
    return false;
  } finally {
    reader.cancel().catch(() => undefined);
  }
}

/**
 * Whether any stream of the file packed by Flate (and hexadecimal digits), other than an image, unpacks to more than
 * `limit` bytes. Stops, saying no, once `signal` is aborted.
 */
export async function unpacksTooLarge(bytes: Uint8Array, signal: AbortSignal, limit = largestUnpackedBytes): Promise<boolean> {
  const scan = new PackedStreamScan(bytes);
  if (!(await inStretches(bytes.length, scanStretch, (from, to) => scan.read(from, to), signal))) return false;
  for (const stream of scan.streams) {
    if (signal.aborted) return false;
    if (await unpacksPast(bytes, stream, limit, signal)) return true;
  }
  return false;
}
