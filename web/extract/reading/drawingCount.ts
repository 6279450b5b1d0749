// The PDF engine sends a page's operator list to the page in chunks, and the page keeps all of it
// until the page is let go: some 450 bytes an operation, collected later in one pause of about half
// a millisecond for each thousand. A page drawing millions of shapes would hold gigabytes and then
// freeze the page for seconds, so the lists are counted as they arrive, from the engine worker's
// own messages, and a page drawing far more than a label needs is refused on the way.
import type { PDFWorker } from "pdfjs-dist";

/**
 * The most operations one operator list of a page may hold: a label whose codes are drawn module
 * by module takes some thousands, one drawn as a bitmap in runs of rectangles about a hundred
 * thousand at 203 dpi.
 */
export const largestPageOperations = 400_000;

/** A message that adds a chunk to a stream: the engine's stream protocol calls it "enqueue". */
const enqueued = 4;

/** The stream a message of the engine's worker adds an operator list chunk to, and its operations; undefined for any other message. */
function operatorChunk(message: unknown): { stream: number; operations: number } | undefined {
  if (typeof message !== "object" || message === null) return undefined;
  const { stream, streamId, chunk } = message as { stream?: unknown; streamId?: unknown; chunk?: { fnArray?: unknown; length?: unknown } };
  if (stream !== enqueued || typeof streamId !== "number" || typeof chunk !== "object" || chunk === null) return undefined;
  return Array.isArray(chunk.fnArray) && typeof chunk.length === "number" ? { stream: streamId, operations: chunk.length } : undefined;
}

/** Counts the operations of each operator list from a run of messages; says once when one of them passes `limit`. */
export function operationCounter(limit: number): (message: unknown) => boolean {
  const counts = new Map<number, number>();
  let past = false;
  return (message) => {
    const chunk = operatorChunk(message);
    if (!chunk || past) return false;
    const count = (counts.get(chunk.stream) ?? 0) + chunk.operations;
    counts.set(chunk.stream, count);
    past = count > limit;
    return past;
  };
}

/**
 * Watches the operator lists `worker` sends and calls `onPast` once one of them passes `limit`
 * operations. Returns the function that stops watching.
 */
export function watchOperations(worker: PDFWorker, onPast: () => void, limit = largestPageOperations): () => void {
  const counts = operationCounter(limit);
  const listener = (event: Event) => {
    if (counts((event as MessageEvent).data)) onPast();
  };
  let port: Pick<Worker, "addEventListener" | "removeEventListener"> | undefined;
  let watching = true;
  // The worker's port is there once it is ready, before the document is asked for.
  void worker.promise.then(() => {
    if (!watching || !worker.port) return;
    port = worker.port as Worker;
    port.addEventListener("message", listener);
  }, () => undefined);
  return () => {
    watching = false;
    port?.removeEventListener("message", listener);
  };
}
