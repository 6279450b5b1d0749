// Extraction speed in headless Chromium: each stage of the pipeline for the sample label (embedded
// image), an A4 vector label, a carrier-style label in the quarter of an A4 sheet and a sheet of
// four A6 labels (page render, pixel read, block search, and the first label rendered again onto a
// label raster of its own: the others follow the prompt, with the print images), medians of 20
// runs, beside PDF.js alone loading and rendering the same page at scale 2; and extractLabel to its
// prompt beside PDF.js alone, with the engine's worker started ahead as the app does, and cold. The whole-ink crop the block search replaced is timed on the same render for comparison.
// The print images (each label on a 203 or a 300 dpi printer's dots, one bit a dot, as a PNG) are
// timed beside them; extractLabel makes the 203 dpi ones after it has offered the label.
import { getDocument } from "pdfjs-dist";
import { it } from "vitest";
import { chooseLabelImage, collectImagePlacements } from "../../web/extract/images/drawingScan";
import { extractLabel } from "../../web/extract/reading/extractLabel";
import { cropWhitespace, findInkCrop, fitToLabel, renderCropOnLabel, renderPage, rotateToPortrait } from "../../web/extract/finish/finish";
import { labelCropsOf } from "../../web/extract/search/labelCrops";
import { configurePdfEngine } from "../../web/extract/pdfEngine";
import { endSparePdfWorker, startSparePdfWorker } from "../../web/extract/pdfWorkers";
import { imagePrintUrl, pageCropPrintUrl } from "../../web/print/printImage";
import { awaitImageObject, imageToCanvas } from "../../web/extract/images/rasterise";
import { fourA6SheetPdf, quarterSheetLabelPdf } from "../../web/extract/testing/carrierPdfs";
import { vectorLabelPdf } from "../../web/extract/testing/testPdfs";
import { pdfJsAlone } from "./pageTiming";

const runs = 20;
const stages = [
  "read", "load", "page", "operator list", "image object", "canvas", "page render", "crop", "fit", "pixel read", "block search",
  "label render", "PNG encode",
] as const;
const extras = ["labels", "total", "print image 203", "print image 300", "extractLabel", "extractLabel, cold", "PDF.js alone", "whole-ink crop"] as const;
type Timings = Partial<Record<(typeof stages)[number] | (typeof extras)[number], number>>;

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
  let labels: HTMLCanvasElement[];
  let printImages: (dpi: 203 | 300) => Promise<unknown>;
  if (chosen) {
    const image = await awaitImageObject(page.objs, chosen.objId);
    lap("image object");
    const raster = imageToCanvas(image);
    lap("canvas");
    const cropped = cropWhitespace(raster);
    lap("crop");
    labels = [fitToLabel(cropped)];
    lap("fit");
    printImages = (dpi) => imagePrintUrl(rotateToPortrait(cropped), dpi);
  } else {
    const raster = await renderPage(page, 2);
    lap("page render");
    const { width, height } = raster;
    const pixels = raster.getContext("2d", { willReadFrequently: true })!.getImageData(0, 0, width, height).data;
    lap("pixel read");
    const { crops } = labelCropsOf(pixels, width, height, 144);
    lap("block search");
    labels = [await renderCropOnLabel(page, 2, crops[0])];
    lap("label render");
    printImages = async (dpi) => {
      for (const crop of crops) await pageCropPrintUrl((grid) => renderCropOnLabel(page, 2, crop, grid), dpi);
    };
    findInkCrop(raster);
    t["whole-ink crop"] = performance.now() - mark;
    mark = performance.now();
  }
  for (const label of labels) label.toDataURL("image/png");
  lap("PNG encode");
  t.labels = labels.length;
  t.total = stages.reduce((sum, s) => sum + (t[s] ?? 0), 0);
  for (const dpi of [203, 300] as const) {
    mark = performance.now();
    await printImages(dpi);
    lap(`print image ${dpi}`);
  }
  await task.destroy();
  return t;
}

/**
 * Time to the offered label; the print images follow it, and are waited for apart. As in the app,
 * the PDF engine's worker was started ahead, unless `cold`: then the reading starts its own, as
 * PDF.js alone does. The worker started for the next file is ended before anything else is timed.
 */
async function extractOnly(file: File, cold: boolean): Promise<number> {
  await (cold ? endSparePdfWorker() : startSparePdfWorker());
  const start = performance.now();
  const result = await extractLabel(file);
  const elapsed = performance.now() - start;
  if (result.ok) await result.candidate.printImages;
  await endSparePdfWorker();
  return elapsed;
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

it("prints stage timings and ratios", async () => {
  configurePdfEngine();
  const files = {
    sample: new File([await (await fetch("/sample-label.pdf")).arrayBuffer()], "sample-label.pdf", { type: "application/pdf" }),
    vector: new File([(await vectorLabelPdf()) as BlobPart], "a4-vector.pdf", { type: "application/pdf" }),
    quarter: new File([(await quarterSheetLabelPdf()).bytes as BlobPart], "a4-quarter.pdf", { type: "application/pdf" }),
    fourUp: new File([(await fourA6SheetPdf()).bytes as BlobPart], "four-a6.pdf", { type: "application/pdf" }),
  };
  const keys = ["sample", "vector", "quarter", "fourUp"] as const;
  const samples: Record<keyof typeof files, Timings[]> = { sample: [], vector: [], quarter: [], fourUp: [] };
  await timedStages(files.sample); // warm-up: module compilation and caches
  for (let i = 0; i < runs; i++) {
    for (const key of keys) {
      const t = await timedStages(files[key]);
      t["extractLabel"] = await extractOnly(files[key], false);
      t["extractLabel, cold"] = await extractOnly(files[key], true);
      t["PDF.js alone"] = await pdfJsAlone(new Uint8Array(await files[key].arrayBuffer()));
      samples[key].push(t);
    }
  }
  const cell = (key: keyof typeof files, stage: keyof Timings) => {
    const values = samples[key].map((t) => t[stage]).filter((v): v is number => v !== undefined);
    return values.length ? median(values).toFixed(1) : "—";
  };
  const line = (name: string, cells: string[]) => `${name.padEnd(22)} ${cells.map((c) => c.padStart(10)).join(" ")}`;
  const rows = [line("stage (median ms)", ["sample", "A4 vector", "A4 quarter", "A4 four-up"])];
  for (const stage of [...stages, ...extras] as const) rows.push(line(stage, keys.map((key) => cell(key, stage))));
  const ratio = (key: keyof typeof files) =>
    (median(samples[key].map((t) => t.total!)) / median(samples[key].map((t) => t["PDF.js alone"]!))).toFixed(2);
  rows.push(line("total ÷ PDF.js alone", keys.map(ratio)));
  const promptRatio = (key: keyof typeof files) =>
    (median(samples[key].map((t) => t.extractLabel!)) / median(samples[key].map((t) => t["PDF.js alone"]!))).toFixed(2);
  rows.push(line("prompt ÷ PDF.js alone", keys.map(promptRatio)));
  const coldRatio = (key: keyof typeof files) =>
    (median(samples[key].map((t) => t["extractLabel, cold"]!)) / median(samples[key].map((t) => t["PDF.js alone"]!))).toFixed(2);
  rows.push(line("  engine started cold", keys.map(coldRatio)));
  const share = (dpi: 203 | 300) => (key: keyof typeof files) =>
    `${((100 * median(samples[key].map((t) => t[`print image ${dpi}`]!))) / median(samples[key].map((t) => t.total!))).toFixed(1)} %`;
  rows.push(line("print 203 ÷ total", keys.map(share(203))));
  rows.push(line("print 300 ÷ total", keys.map(share(300))));
  rows.push(line("aim", ["< 1.00", "≤ 1.20", "≤ 1.20", "—"]));
  rows.push(line("aim, prompt", ["≤ 1.15", "≤ 1.15", "≤ 1.15", "≤ 1.15"]));
  rows.push(line("aim, block search", ["—", "≤ 10", "≤ 10", "—"]));
  console.log(`\n${rows.join("\n")}\n`);
});
