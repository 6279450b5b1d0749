// The block search on generated sheets (seeded, as the tests make them): for each sheet, its page
// render at 144 dpi searched as extraction searches it; what went wrong, by kind, and how long the
// search took, once warmed: median, 99th percentile and slowest, against the aims of 50 and 200 ms,
// and how much of it each stage alone takes: the ink map (with and without seeking dashed lines),
// the barcode ink and the block finder. Each sheet's time is the median of three searches of it,
// so that a pause of the machine's (or of the collector, after the bench's own page renders) does
// not stand for the sheet. (In the app the search runs in a worker warmed as it starts; a worker
// started for the file is in the busy bench's times.) SHEETS sets how many (200 unless given),
// SEED the seed. Run on the generator's own labels, and again with about half of them measured
// real labels.
import fc from "fast-check";
import { getDocument } from "pdfjs-dist";
import { inject, it } from "vitest";
import { renderPage } from "../../web/extract/finish/finish";
import { findCodeSeeds } from "../../web/extract/search/barcodeInk";
import { cellSize, inkMap } from "../../web/extract/search/inkMap";
import { labelCropsOf } from "../../web/extract/search/labelCrops";
import { findLabelBlocks } from "../../web/extract/search/labelBlocks";
import { configurePdfEngine } from "../../web/extract/pdfEngine";
import { cropHolds, cropInPoints, faultsOf, generateSheet, realLabelSheetSpec, type SheetSpec, sheetSpec } from "../../web/extract/testing/generatedSheets";

declare module "vitest" {
  export interface ProvidedContext {
    sheets: number;
    sheetSeed: number;
  }
}

const percentile = (sorted: number[], p: number) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

/** The median time of three calls of `run`, in ms, and what the first gave. */
function timed<T>(run: () => T): [number, T] {
  const times: number[] = [];
  let first: T | undefined;
  for (let i = 0; i < 3; i++) {
    const start = performance.now();
    const out = run();
    times.push(performance.now() - start);
    first ??= out;
  }
  return [times.sort((a, b) => a - b)[1], first as T];
}

it.each<[string, fc.Arbitrary<SheetSpec>]>([
  ["generated sheets", sheetSpec],
  ["generated sheets with measured labels", realLabelSheetSpec()],
])("prints the block search's faults and times on %s", async (name, arbitrary) => {
  configurePdfEngine();
  const count = inject("sheets") || 200;
  const specs = fc.sample(arbitrary, { seed: inject("sheetSeed") || 20261216, numRuns: count });
  const faults = new Map<string, number>();
  const kinds = new Map<string, [number, number]>();
  const times: number[] = [];
  const finderTimes: number[] = [];
  const stageTimes = { plain: [] as number[], map: [] as number[], codes: [] as number[] };
  let wrong = 0;
  // The search's code is compiled and warmed on the first sheet before any is timed.
  {
    const task = getDocument({ data: (await generateSheet(specs[0])).bytes.slice() });
    const render = await renderPage(await (await task.promise).getPage(1), 2);
    const { data } = render.getContext("2d")!.getImageData(0, 0, render.width, render.height);
    for (let i = 0; i < 5; i++) labelCropsOf(data, render.width, render.height, 144);
    await task.destroy();
  }
  for (const spec of specs) {
    const sheet = await generateSheet(spec);
    const task = getDocument({ data: sheet.bytes.slice() });
    const render = await renderPage(await (await task.promise).getPage(1), 2);
    const { data } = render.getContext("2d")!.getImageData(0, 0, render.width, render.height);
    const [time, { crops }] = timed(() => labelCropsOf(data, render.width, render.height, 144));
    times.push(time);
    await task.destroy();
    // Each stage alone, built again: the ink map without and with its dashed lines, the barcode
    // ink, and the block finder.
    stageTimes.plain.push(timed(() => inkMap(data, render.width, render.height))[0]);
    const [mapTime, map] = timed(() => inkMap(data, render.width, render.height, 144));
    stageTimes.map.push(mapTime);
    const [codesTime, codes] = timed(() => findCodeSeeds(map, 144));
    stageTimes.codes.push(codesTime);
    const all = map.tighten({ left: 0, top: 0, right: map.columns - 1, bottom: map.rows - 1 });
    finderTimes.push(all ? timed(() => findLabelBlocks({ map, cellsPerInch: 144 / cellSize, codes }, all))[0] : 0);
    const boxes = crops.map(cropInPoints);
    const found = faultsOf(sheet, boxes.map(cropHolds), boxes);
    const kind = spec.stamps ? "stamp sheet" : `${sheet.labels} label${sheet.labels === 1 ? "" : "s"}`;
    const [n, bad] = kinds.get(kind) ?? [0, 0];
    kinds.set(kind, [n + 1, bad + (found.length ? 1 : 0)]);
    if (found.length) wrong++;
    for (const fault of found) faults.set(fault, (faults.get(fault) ?? 0) + 1);
  }
  times.sort((a, b) => a - b);
  finderTimes.sort((a, b) => a - b);
  const share = (n: number, of: number) => `${((100 * n) / of).toFixed(1)} %`;
  const rows = [`${name}: ${count}, wrong ${wrong} (${share(wrong, count)})`];
  for (const [kind, [n, bad]] of [...kinds].sort()) rows.push(`  ${kind.padEnd(12)} ${String(n).padStart(5)} sheets, wrong ${String(bad).padStart(4)} (${share(bad, n)})`);
  for (const [fault, n] of [...faults].sort((a, b) => b[1] - a[1])) rows.push(`  fault: ${fault.padEnd(20)} ${String(n).padStart(4)} (${share(n, count)})`);
  const ms = (v: number) => `${v.toFixed(1)} ms`;
  rows.push(`block search on ${name}: median ${ms(percentile(times, 0.5))}, 99th percentile ${ms(percentile(times, 0.99))} (aim ≤ 50 ms), slowest ${ms(times[times.length - 1])} (aim ≤ 200 ms)`);
  const stage = (name: string, list: number[]) => {
    list.sort((a, b) => a - b);
    rows.push(`  ${name}: median ${ms(percentile(list, 0.5))}, 99th percentile ${ms(percentile(list, 0.99))}, slowest ${ms(list[list.length - 1])}`);
  };
  stage("the ink map, dashed lines found and left out", stageTimes.map);
  stage("the ink map's pixel pass alone, no dashed lines sought", stageTimes.plain);
  stage("the barcode ink", stageTimes.codes);
  rows.push(`  the block finder alone (ink map and barcode ink built): median ${ms(percentile(finderTimes, 0.5))}, 99th percentile ${ms(percentile(finderTimes, 0.99))}, slowest ${ms(finderTimes[finderTimes.length - 1])}`);
  console.log(`\n${rows.join("\n")}\n`);
}, 3_600_000);
