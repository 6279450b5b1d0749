import { GlobalWorkerOptions } from "pdfjs-dist";
import workerUrl from "pdfjs-dist/build/pdf.worker.min.mjs?url";
import rendererUrl from "pdfjs-dist/build/pdf.renderer.min.mjs?url";
import { startRendererWorkers } from "./pdfWorkers";

type UpsertMap<K, V> = Map<K, V> & { getOrInsertComputed?: (key: K, compute: (key: K) => V) => V };

// PDF.js relies on the map upsert method of recent ECMAScript editions; install it where the
// browser lacks it.
function ensureMapUpsert(): void {
  const proto = Map.prototype as UpsertMap<unknown, unknown>;
  if (typeof proto.getOrInsertComputed === "function") return;
  Object.defineProperty(Map.prototype, "getOrInsertComputed", {
    configurable: true,
    writable: true,
    value: function <K, V>(this: Map<K, V>, key: K, compute: (key: K) => V): V {
      if (this.has(key)) return this.get(key) as V;
      const value = compute(key);
      this.set(key, value);
      return value;
    },
  });
}

// Runs once when the application module loads: the workers are found next to this module, so they
// are right for whatever loopback origin serves the page.
export function configurePdfEngine(): void {
  ensureMapUpsert();
  GlobalWorkerOptions.workerSrc = new URL(workerUrl, import.meta.url).href;
  startRendererWorkers(new URL(rendererUrl, import.meta.url).href);
}

/**
 * Where the engine's image decoders are (CCITT and JBIG2, JPEG 2000, ICC colour): the `wasm/`
 * folder beside the worker's, on our own origin. Without it, such images are left out of the page.
 */
export function decoderFolderUrl(): string {
  return new URL("../wasm/", new URL(workerUrl, import.meta.url)).href;
}
