// Files that would keep reading busy for long: each gets an outcome, the engine's worker is ended,
// and the next file is read as usual.
import { beforeAll, beforeEach, describe, expect, it } from "vitest";
import { blankPage, extractLabel, tooLargeImage, tooLargeUnpacked, tooManyOperations, tooSlow } from "./extractLabel";
import { configurePdfEngine } from "../pdfEngine";
import { endSparePdfWorker } from "../pdfWorkers";
import { endSpareSearchWorker } from "../search/labelSearch";
import { readBarcodes } from "../testing/barcodeReader";
import { canvasFromUrl } from "../testing/canvasProbe";
import { hostileFile, type HostilePdf, largeRgbCode } from "../testing/hostileFixtures";
import { imagesPdf, labelAt } from "../testing/testPdfs";
import { watchWorkers, type WorkerWatch } from "../testing/workerWatch";

beforeAll(() => configurePdfEngine());

/** Workers started and ended while a test runs. */
let workers: WorkerWatch;
beforeEach(() => {
  workers = watchWorkers();
  return () => workers.stop();
});

/** The next file in the queue, a framed label image, is read as usual. */
async function nextFileReads() {
  const result = await extractLabel(new File([await imagesPdf([{ pixels: "gray", width: 400, height: 600, at: labelAt }]) as BlobPart], "next.pdf"));
  expect(result.ok).toBe(true);
  if (result.ok) await result.candidate.printImages;
}

describe("files that would keep reading busy", () => {
  // Two million rectangles take seconds to read; a limit of 0 or 50 ms is always reached, at 0
  // before the file is loaded (no worker yet), at 50 mostly after.
  it.each([0, 50])("a file still being read when its %i ms are up is refused, and no worker of it is left", async (limit) => {
    const file = await hostileFile("manyRectangles");
    const result = await extractLabel(file, { printerDpi: 203, timeLimitMs: limit });
    expect(result).toEqual({ ok: false, reason: tooSlow, fileName: "manyRectangles.pdf" });
    // By the time the file could have been loaded again, the reading would have started its worker.
    await file.arrayBuffer();
    await new Promise((settled) => setTimeout(settled));
    // At most the workers the next file would take are left: the engine's, started once the
    // document was ended, and the block search's, should the reading have claimed one. (The
    // renderer workers the documents share are replaced when a file is refused: they are not its.)
    const own = workers.started.filter((worker) => !workers.urls.get(worker)!.includes("pdf.renderer"));
    expect(own.filter((worker) => !workers.ended.has(worker)).length).toBeLessThanOrEqual(2);
    await endSparePdfWorker();
    endSpareSearchWorker();
    expect(own.every((worker) => workers.ended.has(worker))).toBe(true);
    await nextFileReads();
  });

  // Blanks that inflate to 4 GB, compressed once or twice, or once and then wrapped in any other
  // filter that can be undone here, or encrypted in a file that opens without a password, or
  // behind a dictionary of 100 KB: unpacked before the engine reads them, counting the bytes, the
  // file is refused once past the limit of what a page may unpack, and takes no engine worker.
  it.each(["onceCompressedBomb", "twiceCompressedBomb", "hexWrappedBomb", "base85WrappedBomb", "runLengthWrappedBomb", "lzwWrappedBomb", "encryptedBomb", "paddedDictionaryBomb"] as const)("a content stream of blanks inflating to gigabytes (%s) is refused before the engine reads it", async (name) => {
    await endSparePdfWorker();
    // The time limit is lifted: what is checked is the outcome, however loaded the machine (the
    // encrypted file's key takes a few hundred calls of the browser's own cryptography).
    const result = await extractLabel(await hostileFile(name), { printerDpi: 203, timeLimitMs: 600_000 });
    expect(result).toEqual({ ok: false, reason: tooLargeUnpacked, fileName: `${name}.pdf` });
    expect(workers.started.filter((worker) => workers.urls.get(worker)?.includes("pdf.worker"))).toEqual([]);
    await nextFileReads();
  });

  // Files refused while their engine worker is busy, its answers still to come; the worker is
  // ended at once and the next file reads.
  // - The engine sends the page its operator list as it goes, and the page keeps all of it: two
  //   million rectangles would leave a gigabyte there. Counted as it arrives, the page is refused
  //   once past what a label needs, long before the reading limit.
  // - The blanks behind a dictionary holding the word "stream" on a line of its own are left to
  //   the engine: the scan's search back for a stream's dictionary stops at the last keyword,
  //   which keeps it to one reading of the file. The engine's worker, busy in the one content
  //   stream, would answer nothing until it is done; the reading limit refuses the file.
  it.each<[string, HostilePdf, number, string]>([
    ["a page drawing millions of shapes, once its operator list passes what a label needs", "manyRectangles", 600_000, tooManyOperations],
    ["a content stream of blanks the scan does not find, at the limit", "strayKeywordBomb", 2000, tooSlow],
  ])("%s: its worker is ended at once", async (_, name, timeLimitMs, reason) => {
    // The file then takes a worker of its own, started while the test watches.
    await endSparePdfWorker();
    const result = await extractLabel(await hostileFile(name), { printerDpi: 203, timeLimitMs });
    expect(result).toEqual({ ok: false, reason, fileName: `${name}.pdf` });
    const pdfWorkers = workers.started.filter((worker) => workers.urls.get(worker)?.includes("pdf.worker"));
    expect(pdfWorkers.length).toBeGreaterThan(0);
    expect(workers.ended.has(pdfWorkers[0])).toBe(true);
    await nextFileReads();
  });

  // The browser rasterises one filled path of two million segments for over a minute. Drawn in a
  // renderer worker, it holds nothing here: the limit refuses it, and the next file is drawn by
  // renderer workers started afresh.
  it("a page the browser takes long to rasterise is refused at the limit", async () => {
    const result = await extractLabel(await hostileFile("longPath"), { printerDpi: 203, timeLimitMs: 2000 });
    expect(result).toEqual({ ok: false, reason: tooSlow, fileName: "longPath.pdf" });
    await nextFileReads();
  });

  it("a 6000 × 9000 RGB label image reaches the page taken down to 2400 × 3600 and still prints its code", async () => {
    // The largest bitmap the page draws from.
    let largest = 0;
    const nativeDrawImage = CanvasRenderingContext2D.prototype.drawImage;
    CanvasRenderingContext2D.prototype.drawImage = function (this: CanvasRenderingContext2D, ...args: unknown[]) {
      if (args[0] instanceof ImageBitmap) largest = Math.max(largest, args[0].width * args[0].height);
      return (nativeDrawImage as (...a: unknown[]) => void).apply(this, args);
    } as typeof nativeDrawImage;
    // The time limit is lifted: what is checked here is the outcome, however fast the machine.
    const result = await extractLabel(await hostileFile("largeRgbLabel"), { printerDpi: 203, timeLimitMs: 600_000 })
      .finally(() => (CanvasRenderingContext2D.prototype.drawImage = nativeDrawImage));
    expect(largest).toBeGreaterThan(0);
    expect(largest).toBeLessThanOrEqual(2400 * 3600);
    if (!result.ok) throw new Error(result.reason);
    expect(result.candidate.parseMethod).toBe("embedded-image");
    const [dots] = await result.candidate.printImages;
    const canvas = await canvasFromUrl(dots);
    const { data } = canvas.getContext("2d")!.getImageData(0, 0, canvas.width, canvas.height);
    expect(readBarcodes(data, canvas.width, canvas.height)).toEqual([largeRgbCode]);
    await endSparePdfWorker();
    endSpareSearchWorker();
    expect(workers.started.every((worker) => workers.ended.has(worker))).toBe(true);
    await nextFileReads();
  }, 600_000);

  it.each([
    ["a 20000 × 30000 one-bit", "hugeBitLabel", [20000, 30000]],
    ["a 12000 × 18000 RGB", "hugeRgbLabel", [12000, 18000]],
  ] as const)("%s label image is refused as too large, without decoding it", async (_, name, size) => {
    const result = await extractLabel(await hostileFile(name), { printerDpi: 203, timeLimitMs: 600_000 });
    expect(result).toEqual({ ok: false, reason: tooLargeImage([...size]), fileName: `${name}.pdf` });
    await nextFileReads();
  });

  it("a blank first page of 20,000 is refused as blank without reading the rest", async () => {
    const result = await extractLabel(await hostileFile("manyBlankPages"));
    expect(result).toEqual({ ok: false, reason: blankPage, fileName: "manyBlankPages.pdf" });
    await nextFileReads();
  });
});
