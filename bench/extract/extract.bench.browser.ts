// Extraction speed in headless Chromium: each stage of the pipeline for the sample label (embedded
// image) and an A4 vector label (page render and crop), medians of 20 runs, beside PDF.js alone
// loading and rendering the same page at scale 2.
import { getDocument, type PDFPageProxy } from "pdfjs-dist";
import { it } from "vitest";
import { chooseLabelImage, collectImagePlacements } from "../../web/extract/drawingScan";
import { extractLabel } from "../../web/extract/extractLabel";
import { cropWhitespace, fitToLabel, renderPage } from "../../web/extract/finish";
import { configurePdfEngine } from "../../web/extract/pdfEngine";
import { awaitImageObject, imageToCanvas } from "../../web/extract/rasterise";
import { vectorLabelPdf } from "../../web/extract/testing/testPdfs";

const runs = 20;
const stages = ["read", "load", "page", "operator list", "image object", "canvas", "page render", "crop", "fit", "PNG encode"] as const;
type Timings = Partial<Record<(typeof stages)[number] | "total" | "extractLabel" | "PDF.js alone", number>>;

async function timedStages(file: File): Promise<Timings> {
  const t: Timings = {};
  let mark = performance.now();
  const lap = (stage: keyof Timings) => {
    const now = performance.now();
    t[stage] = now - mark;
    mark = now;
  };
  const data = new Uint8Array(await file.arrayBuffer());
  lap("read");
  const task = getDocument({ data, disableFontFace: false, useSystemFonts: true });
  const pdf = await task.promise;
  lap("load");
  const page = await pdf.getPage(1);
  page.getViewport({ scale: 1 });
  lap("page");
  const list = await page.getOperatorList();
  const chosen = chooseLabelImage(collectImagePlacements(list));
  lap("operator list");
  let raster: HTMLCanvasElement;
  if (chosen) {
    const image = await awaitImageObject(page.objs, chosen.objId);
    lap("image object");
    raster = imageToCanvas(image);
    lap("canvas");
  } else {
    raster = await renderPage(page, 2);
    lap("page render");
  }
  const cropped = cropWhitespace(raster);
  lap("crop");
  const fitted = fitToLabel(cropped);
  lap("fit");
  fitted.toDataURL("image/png");
  lap("PNG encode");
  t.total = stages.reduce((sum, s) => sum + (t[s] ?? 0), 0);
  await task.destroy();
  return t;
}

async function pdfJsAlone(file: File): Promise<number> {
  const start = performance.now();
  const task = getDocument({ data: new Uint8Array(await file.arrayBuffer()) });
  const page: PDFPageProxy = await (await task.promise).getPage(1);
  const viewport = page.getViewport({ scale: 2 });
  const canvas = document.createElement("canvas");
  canvas.width = Math.ceil(viewport.width);
  canvas.height = Math.ceil(viewport.height);
  await page.render({ canvas, canvasContext: canvas.getContext("2d")!, viewport }).promise;
  const elapsed = performance.now() - start;
  await task.destroy();
  return elapsed;
}

async function extractOnly(file: File): Promise<number> {
  const start = performance.now();
  await extractLabel(file);
  return performance.now() - start;
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

it("prints stage timings and ratios", async () => {
  configurePdfEngine();
  const files = {
    sample: new File([await (await fetch("/sample-label.pdf")).arrayBuffer()], "sample-label.pdf", { type: "application/pdf" }),
    vector: new File([await vectorLabelPdf()], "a4-vector.pdf", { type: "application/pdf" }),
  };
  const samples: Record<keyof typeof files, Timings[]> = { sample: [], vector: [] };
  await timedStages(files.sample); // warm-up: module compilation and caches
  for (let i = 0; i < runs; i++) {
    for (const key of ["sample", "vector"] as const) {
      const t = await timedStages(files[key]);
      t["extractLabel"] = await extractOnly(files[key]);
      t["PDF.js alone"] = await pdfJsAlone(files[key]);
      samples[key].push(t);
    }
  }
  const cell = (key: keyof typeof files, stage: keyof Timings) => {
    const values = samples[key].map((t) => t[stage]).filter((v): v is number => v !== undefined);
    return values.length ? median(values).toFixed(1) : "—";
  };
  const rows: string[] = [`${"stage (median ms)".padEnd(22)} ${"sample".padStart(10)} ${"A4 vector".padStart(10)}`];
  for (const stage of [...stages, "total", "extractLabel", "PDF.js alone"] as const) {
    rows.push(`${stage.padEnd(22)} ${cell("sample", stage).padStart(10)} ${cell("vector", stage).padStart(10)}`);
  }
  const ratio = (key: keyof typeof files) =>
    (median(samples[key].map((t) => t.total!)) / median(samples[key].map((t) => t["PDF.js alone"]!))).toFixed(2);
  rows.push(`${"total ÷ PDF.js alone".padEnd(22)} ${ratio("sample").padStart(10)} ${ratio("vector").padStart(10)}`);
  rows.push(`${"aim".padEnd(22)} ${"< 1.00".padStart(10)} ${"≤ 1.30".padStart(10)}`);
  console.log(`\n${rows.join("\n")}\n`);
});
