// Busy pages, as invoices and forms are: A4 with rows of small text each under a thin rule (40, 200
// and 1000 rows), or 2000 small boxes, each with a Code 128 top right and a QR code lower right.
// Each is read by extractLabel as the app reads it, with a heartbeat every 10 ms to catch the
// page's longest stall, beside PDF.js alone loading and drawing the same page at the page-crop
// scale: medians of 5. The block search's worker is the one the app keeps from the last search
// (warmed); the last column reads with a worker the reading starts itself, as when no search
// worker waits. Aims: the outcome within 0.5 s of PDF.js alone, longest stall ≤ 0.2 s.
import { it } from "vitest";
import { extractLabel } from "../../web/extract/reading/extractLabel";
import { configurePdfEngine } from "../../web/extract/pdfEngine";
import { endSparePdfWorker } from "../../web/extract/pdfWorkers";
import { endSpareSearchWorker } from "../../web/extract/search/labelSearch";
import { Sheet } from "../../web/extract/testing/carrierPdfs";
import { a4 } from "../../web/extract/testing/testPdfs";
import { heartbeat, pdfJsAlone } from "./pageTiming";

const runs = 5;

async function busyPage(kind: "rows" | "boxes", count: number): Promise<Uint8Array> {
  const sheet = await Sheet.create({ size: a4 });
  sheet.bars({ symbology: "code128", text: "400123456789" }, 380, 760, 1, 50);
  sheet.bars({ symbology: "qrcode", text: "INVOICE 2026-4711" }, 470, 60, 2.5, 0);
  if (kind === "rows") {
    const pitch = 640 / count;
    for (let r = 0; r < count; r++) {
      const y = 720 - r * pitch;
      if (pitch >= 8) sheet.text(`${r + 1}  Item ${(r * 7919) % 10000}  ${(r * 1.37).toFixed(2)} EUR`, 40, y - pitch * 0.7, Math.min(8, pitch * 0.6));
      sheet.rule(40, y - pitch, 400, 0.3);
    }
  } else {
    const columns = 40;
    for (let i = 0; i < count; i++) sheet.rule(40 + (i % columns) * 10, 700 - Math.floor(i / columns) * 12, 6, 6);
  }
  return sheet.save();
}

/**
 * The reading starts the engine's worker of its own, as PDF.js alone does, so that the difference
 * is the reading's own work; the worker it starts for the next file is ended before anything else
 * is timed.
 */
async function readWithHeartbeat(bytes: Uint8Array, freshSearchWorker = false) {
  await endSparePdfWorker();
  if (freshSearchWorker) endSpareSearchWorker();
  const stop = heartbeat(10);
  const start = performance.now();
  const result = await extractLabel(new File([bytes as BlobPart], "busy.pdf", { type: "application/pdf" }));
  const elapsed = performance.now() - start;
  const stall = stop();
  if (result.ok) await result.candidate.printImages;
  await endSparePdfWorker();
  const outcome = result.ok ? `${result.candidate.labelCount} page${result.candidate.labelCount > 1 ? "s" : ""}${result.candidate.wholeSheet ? ` (whole: ${result.candidate.wholeSheet})` : ""}` : result.reason;
  return { elapsed, stall, outcome };
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

it("prints busy pages' reading time beside PDF.js alone, and the longest stall", async () => {
  configurePdfEngine();
  const pages: [string, Uint8Array][] = [
    ["40 ruled rows", await busyPage("rows", 40)],
    ["200 ruled rows", await busyPage("rows", 200)],
    ["1000 ruled rows", await busyPage("rows", 1000)],
    ["2000 small boxes", await busyPage("boxes", 2000)],
  ];
  await pdfJsAlone(pages[0][1]); // warm-up
  const rows = [`${"busy page".padEnd(18)} ${"extract ms".padStart(11)} ${"PDF.js ms".padStart(10)} ${"diff ms".padStart(8)} ${"stall ms".padStart(9)}  ${"diff, fresh search worker".padStart(26)}  outcome`];
  for (const [name, bytes] of pages) {
    const reads = [];
    const freshReads = [];
    const alone = [];
    for (let i = 0; i < runs; i++) {
      reads.push(await readWithHeartbeat(bytes));
      freshReads.push(await readWithHeartbeat(bytes, true));
      alone.push(await pdfJsAlone(bytes));
    }
    const extract = median(reads.map((r) => r.elapsed));
    const pdfjs = median(alone);
    const fresh = median(freshReads.map((r) => r.elapsed)) - pdfjs;
    const stall = Math.max(...[...reads, ...freshReads].map((r) => r.stall));
    rows.push(`${name.padEnd(18)} ${extract.toFixed(0).padStart(11)} ${pdfjs.toFixed(0).padStart(10)} ${(extract - pdfjs).toFixed(0).padStart(8)} ${stall.toFixed(0).padStart(9)}  ${fresh.toFixed(0).padStart(26)}  ${reads[0].outcome}`);
  }
  rows.push("aim: diff ≤ 500 ms, stall ≤ 200 ms (stall: the most of any run, either worker)");
  console.log(`\n${rows.join("\n")}\n`);
}, 1_800_000);
