// Whether a PDF file's packed streams unpack to more than a page of labels could need: a content
// stream of blanks packed once or twice unpacks to gigabytes, and the PDF engine keeps every byte it
// has unpacked until the stream ends, so such a file is refused before the engine reads it. The
// streams are unpacked here with the browser's own inflater, counting the bytes and keeping none.
import { nextTask } from "../../shared/nextTask";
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

/** Cuts the bytes passing through into pieces of at most `inputChunk`. */
function inPieces(): TransformStream<BufferSource, BufferSource> {
  return new TransformStream<BufferSource, BufferSource>({
    transform(chunk, controller) {
      const bytes = chunk instanceof ArrayBuffer ? new Uint8Array(chunk) : new Uint8Array(chunk.buffer, chunk.byteOffset, chunk.byteLength);
      for (let at = 0; at < bytes.length; at += inputChunk) controller.enqueue(bytes.slice(at, at + inputChunk));
    },
  });
}

/**
 * Whether the stream unpacks to more than `limit` bytes. A stream the inflater cannot read (damaged,
 * or encrypted) counts as what it gave before failing: the engine meets the same fault.
 */
async function unpacksPast(bytes: Uint8Array, stream: PackedStream, limit: number, signal: AbortSignal): Promise<boolean> {
  let body: ReadableStream<BufferSource> = packedBytes(bytes, stream);
  for (let k = 0; k < stream.layers; k++) {
    // What one layer gives is handed to the next in small pieces too.
    if (k > 0) body = body.pipeThrough(inPieces());
    body = body.pipeThrough(new DecompressionStream("deflate"));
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
 * Whether any stream of the file packed by Flate alone, other than an image, unpacks to more than
 * `limit` bytes. Stops, saying no, once `signal` is aborted.
 */
export async function unpacksTooLarge(bytes: Uint8Array, signal: AbortSignal, limit = largestUnpackedBytes): Promise<boolean> {
  const scan = new PackedStreamScan(bytes);
  for (let from = 0; from < bytes.length; from += scanStretch) {
    if (from > 0) await nextTask();
    if (signal.aborted) return false;
    scan.read(from, from + scanStretch);
  }
  for (const stream of scan.streams) {
    if (signal.aborted) return false;
    if (await unpacksPast(bytes, stream, limit, signal)) return true;
  }
  return false;
}
