// The PDF engine's worker takes most of a second to start (its module is fetched and compiled in
// each one), longer than reading a label takes. One is started ahead, while nothing is read, so that
// a dropped file does not wait for it. Each document still has a worker of its own, ended with it.
//
// Pages are drawn by the engine's renderer workers, so that a drawing the browser takes long to
// rasterise never holds the page. Two are kept for the run (a file being read, and the print images
// of the one before), each document taking a free one and handing it back when it ends; a file
// refused at the reading limit may leave one busy drawing, so then both are replaced.
import { GlobalWorkerOptions, PDFWorker } from "pdfjs-dist";

let spare: PDFWorker | undefined;

/** A new worker; one ended before it is ready rejects its start, which is no error of ours. */
function newWorker(): PDFWorker {
  const worker = new PDFWorker();
  worker.promise.catch(() => undefined);
  return worker;
}

/** Starts a worker for the next document, unless one is already waiting; settles once it is ready. */
export function startSparePdfWorker(): Promise<void> {
  spare ??= newWorker();
  return spare.promise.catch(() => undefined);
}

/** The worker started ahead, or a new one when none waits: the caller owns it and ends it with its document. */
export function takePdfWorker(): PDFWorker {
  const taken = spare ?? newWorker();
  spare = undefined;
  return taken;
}

/**
 * Ends the worker started ahead, if one waits. A worker still starting can only be ended once it
 * is ready, so this waits for that.
 */
export async function endSparePdfWorker(): Promise<void> {
  const ending = spare;
  spare = undefined;
  if (!ending) return;
  await ending.promise.catch(() => undefined);
  ending.destroy();
}

/** How many documents may draw at once: the one being read, and the one whose print images are made. */
const rendererCount = 2;

let rendererScript: string | undefined;

/** Starts the renderer workers the documents share, from the script at `url`, ending any started before. */
export function startRendererWorkers(url: string): void {
  rendererScript = url;
  for (const port of GlobalWorkerOptions.rendererPorts) (port as Worker).terminate();
  GlobalWorkerOptions.rendererPorts = Array.from({ length: rendererCount }, () => new Worker(url, { type: "module" }));
}

/** Ends the renderer workers, one of which may still be drawing a refused file, and starts new ones. */
export function renewRendererWorkers(): void {
  if (rendererScript) startRendererWorkers(rendererScript);
}
