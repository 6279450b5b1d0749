// Runs the block search in a worker of its own, so that the page answers while it works and the
// reading time limit can end it: the worker is ended once it answers, fails, or the search is
// called off.
import type { LabelCrops } from "./labelCrops";
import type { LabelSearchRequest } from "./labelSearch.worker";

type Reply = { ok: true; result: LabelCrops } | { ok: false; message: string };

const startWorker = () => new Worker(new URL("./labelSearch.worker.ts", import.meta.url), { type: "module" });

/**
 * A search worker started before its work is there, so that its start-up overlaps the rest of
 * reading the file. It serves one search (a later one starts a worker of its own) and is ended
 * after it, or by `end` when no search came.
 */
export class LabelSearcher {
  private waiting: Worker | undefined = startWorker();

  /** The label crops of a render's RGBA pixels at `pxPerInch`; the pixels pass to the worker. Rejects when `signal` aborts. */
  async search(request: LabelSearchRequest, signal?: AbortSignal): Promise<LabelCrops> {
    signal?.throwIfAborted();
    const worker = this.waiting ?? startWorker();
    this.waiting = undefined;
    let resolve: (crops: LabelCrops) => void = () => {};
    let reject: (reason: unknown) => void = () => {};
    const promise = new Promise<LabelCrops>((yes, no) => [resolve, reject] = [yes, no]);
    const abort = () => reject(signal!.reason);
    signal?.addEventListener("abort", abort);
    worker.onmessage = ({ data }: MessageEvent<Reply>) => (data.ok ? resolve(data.result) : reject(new Error(data.message)));
    worker.onerror = (event) => {
      event.preventDefault();
      reject(new Error(event.message || "The label search failed"));
    };
    try {
      worker.postMessage(request, [request.pixels.buffer]);
      return await promise;
    } finally {
      signal?.removeEventListener("abort", abort);
      worker.terminate();
    }
  }

  /** Ends the worker that is still waiting, if any. */
  end() {
    this.waiting?.terminate();
    this.waiting = undefined;
  }
}
