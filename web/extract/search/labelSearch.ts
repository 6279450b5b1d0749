// Runs the block search in a worker, so that the page answers while it works and the reading time
// limit can end it. One worker is kept between searches: a fresh one spends its first search
// compiling the search's code, longer than a busy page's search itself. A worker that fails or is
// called off is ended, and the next search starts another.
import type { LabelCrops } from "./labelCrops";
import type { LabelSearchRequest } from "./labelSearch.worker";

type Reply = { ok: true; result: LabelCrops } | { ok: false; message: string };

const startWorker = () => new Worker(new URL("./labelSearch.worker.ts", import.meta.url), { type: "module" });

/** The worker the next search takes: started ahead, or kept from the last search. */
let spare: Worker | undefined;

/** Starts the worker for the next search, unless one is already waiting. */
export function startSpareSearchWorker() {
  spare ??= startWorker();
}

/** Ends the worker waiting for the next search, if any. */
export function endSpareSearchWorker() {
  spare?.terminate();
  spare = undefined;
}

/** The worker waiting for the next search, or a new one when none waits: the caller ends or keeps it. */
function takeWorker(): Worker {
  const taken = spare ?? startWorker();
  spare = undefined;
  return taken;
}

/** Keeps a worker that served its search for the next one; ends it when one already waits. */
function keep(worker: Worker) {
  if (spare) worker.terminate();
  else spare = worker;
}

/**
 * A search worker claimed before its work is there, so that its start-up overlaps the rest of
 * reading the file. It serves one search, or none when `end` comes first; either way it is kept
 * for the next search unless the search failed or was called off. A later search takes the worker
 * kept. With `signal`, the worker no search came for is given back as the signal aborts, and none
 * is claimed once it has.
 */
export class LabelSearcher {
  private waiting: Worker | undefined;

  constructor(signal?: AbortSignal) {
    if (signal?.aborted) return;
    this.waiting = takeWorker();
    signal?.addEventListener("abort", () => this.end(), { once: true });
  }

  /** The label crops of a render's RGBA pixels at `pxPerInch`; the pixels pass to the worker. Rejects when `signal` aborts. */
  async search(request: LabelSearchRequest, signal?: AbortSignal): Promise<LabelCrops> {
    signal?.throwIfAborted();
    const worker = this.waiting ?? takeWorker();
    this.waiting = undefined;
    let resolve: (crops: LabelCrops) => void = () => {};
    let reject: (reason: unknown) => void = () => {};
    const promise = new Promise<LabelCrops>((yes, no) => [resolve, reject] = [yes, no]);
    const abort = () => reject(signal!.reason);
    signal?.addEventListener("abort", abort);
    let served = false;
    worker.onmessage = ({ data }: MessageEvent<Reply>) => {
      served = data.ok;
      if (data.ok) resolve(data.result);
      else reject(new Error(data.message));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      reject(new Error(event.message || "The label search failed"));
    };
    worker.onmessageerror = () => reject(new Error("The label search's answer could not be read"));
    try {
      worker.postMessage(request, [request.pixels.buffer]);
      return await promise;
    } finally {
      signal?.removeEventListener("abort", abort);
      worker.onmessage = null;
      worker.onerror = null;
      worker.onmessageerror = null;
      if (served && !signal?.aborted) keep(worker);
      else worker.terminate();
    }
  }

  /** Gives back the worker no search came for. */
  end() {
    if (this.waiting) keep(this.waiting);
    this.waiting = undefined;
  }
}
