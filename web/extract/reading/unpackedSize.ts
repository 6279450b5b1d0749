// Whether a PDF file's packed streams unpack to more than a page of labels could need: a content
// stream of blanks packed once or twice (whatever else wraps it) unpacks to gigabytes, and the PDF
// engine keeps every byte it has unpacked until the stream ends, so such a file is refused before
// the engine reads it. The streams are unpacked here (Flate by the browser's own inflater),
// counting the bytes and keeping none; in a file any reader opens though it is encrypted, they
// are decrypted first.
import { inStretches, nextTask } from "../../shared/nextTask";
import { type PackedStream, PackedStreamScan } from "./packedStreams";
import { aesDecrypted, emptyPasswordLock, fromRc4, type StreamLock } from "./streamLock";
import { inPieces, undoing } from "./unpackLayers";

/** The most a stream may unpack to, in bytes: far past any page of labels (a path of 2 million segments is some 40 MB). */
export const largestUnpackedBytes = 256 * 1024 * 1024;
/**
 * The most all of a file's streams may unpack to together, so that a page's content cut into many
 * streams is not let through one at a time; a file of a thousand label pages stays well under it.
 */
export const largestFileUnpackedBytes = 4 * largestUnpackedBytes;

/** Packed bytes handed to the inflater at a time: a bomb's kilobyte unpacks to about a megabyte. */
const inputChunk = 4096;
/** Unpacked bytes counted between two pauses, so that the page answers meanwhile. */
const countedStretch = 4 * 1024 * 1024;
/** File bytes read for streams between two pauses. */
const scanStretch = 8 * 1024 * 1024;

/** Bytes `start` to `end` of the file, a small piece at a time. */
function packedBytes(bytes: Uint8Array, { start, end }: { start: number; end: number }): ReadableStream<BufferSource> {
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

/**
 * The stream's packed bytes as the engine reads them: decrypted, in an encrypted file whose lock
 * is known (RC4 as it passes, AES whole); undefined when they cannot be.
 */
async function storedBytes(bytes: Uint8Array, stream: PackedStream, lock?: StreamLock): Promise<ReadableStream<BufferSource> | undefined> {
  if (!lock || stream.crossReference) return packedBytes(bytes, stream);
  if (!stream.object) return undefined;
  const key = lock.keyFor(...stream.object);
  if (lock.cipher === "rc4") return packedBytes(bytes, stream).pipeThrough(fromRc4(key));
  const plain = await aesDecrypted(key, bytes.subarray(stream.start, stream.end));
  return plain && packedBytes(plain, { start: 0, end: plain.length });
}

/**
 * How many bytes the stream unpacks to, counted up to past `limit` (where counting stops). A
 * stream that cannot be read (damaged, or encrypted in a way not undone here) counts as what it
 * gave before failing: the engine meets the same fault.
 */
async function unpackedBytes(bytes: Uint8Array, stream: PackedStream, limit: number, signal: AbortSignal, lock?: StreamLock): Promise<number> {
  let body = await storedBytes(bytes, stream, lock);
  if (!body) return 0;
  for (const [k, layer] of stream.layers.entries()) {
    // What one layer gives is handed to the next in small pieces too.
    if (k > 0) body = body.pipeThrough(inPieces(inputChunk));
    body = body.pipeThrough(undoing(layer, stream.earlyChange));
  }
  const reader = body.getReader();
  let total = 0;
  let sincePause = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return total;
      total += value.byteLength;
      sincePause += value.byteLength;
      if (total > limit) return total;
      if (sincePause >= countedStretch) {
        sincePause = 0;
        await nextTask();
        if (signal.aborted) return total;
      }
    }
  } catch {
    return total;
  } finally {
    reader.cancel().catch(() => undefined);
  }
}

/**
 * Whether any stream of the file other than an image unpacks to more than `limit` bytes, or all of
 * them together to more than `fileLimit`. Stops, saying no, once `signal` is aborted.
 */
export async function unpacksTooLarge(bytes: Uint8Array, signal: AbortSignal, limit = largestUnpackedBytes, fileLimit = largestFileUnpackedBytes): Promise<boolean> {
  const scan = new PackedStreamScan(bytes);
  if (!(await inStretches(bytes.length, scanStretch, (from, to) => scan.read(from, to), { signal }))) return false;
  const lock = scan.streams.length ? await emptyPasswordLock(bytes, scan.encryptAt, signal) : undefined;
  let total = 0;
  for (const stream of scan.streams) {
    const unpacked = await unpackedBytes(bytes, stream, Math.min(limit, fileLimit - total), signal, lock);
    if (signal.aborted) return false;
    total += unpacked;
    if (unpacked > limit || total > fileLimit) return true;
  }
  return false;
}
