// Timing helpers the extraction benches share: PDF.js alone loading and drawing page 1 at the
// page-crop scale, and a heartbeat that finds the page's longest stall.
import { getDocument } from "pdfjs-dist";

/** Milliseconds for PDF.js alone to load the bytes and draw page 1 at scale 2 onto a canvas. */
export async function pdfJsAlone(bytes: Uint8Array): Promise<number> {
  const start = performance.now();
  const task = getDocument({ data: bytes.slice() });
  const page = await (await task.promise).getPage(1);
  const viewport = page.getViewport({ scale: 2 });
  const canvas = document.createElement("canvas");
  canvas.width = Math.ceil(viewport.width);
  canvas.height = Math.ceil(viewport.height);
  await page.render({ canvas, canvasContext: canvas.getContext("2d")!, viewport }).promise;
  const elapsed = performance.now() - start;
  await task.destroy();
  return elapsed;
}

/** Starts a heartbeat every `everyMs`; the function it returns stops it and gives the longest gap between beats, in ms. */
export function heartbeat(everyMs: number): () => number {
  let last = performance.now();
  let longest = 0;
  const beat = setInterval(() => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
  }, everyMs);
  return () => {
    clearInterval(beat);
    return Math.max(longest, performance.now() - last);
  };
}
