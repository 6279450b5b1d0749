// The block search on sheets drawn from layouts measured on real carrier and shop pages: what went
// wrong, by kind, and how long the search took once warmed (median, 99th percentile and slowest,
// against the aims of 50 and 200 ms), beside the same figures for generated sheets run in the
// sheets bench.
import { getDocument } from "pdfjs-dist";
import { it } from "vitest";
import { renderPage } from "../../web/extract/finish/finish";
import { labelCropsOf } from "../../web/extract/search/labelCrops";
import { configurePdfEngine } from "../../web/extract/pdfEngine";
import { layoutFaults } from "../../web/extract/testing/layoutChecks";
import { type LayoutBox, layoutSheet, measuredLayouts } from "../../web/extract/testing/layoutSheets";

const percentile = (sorted: number[], p: number) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

it("prints the block search's faults and times on the measured layouts", async () => {
  configurePdfEngine();
  const faults = new Map<string, string[]>();
  const kinds = new Map<string, [number, number]>();
  const times: number[] = [];
  let wrong = 0;
  for (const [n, layout] of measuredLayouts.entries()) {
    const sheet = await layoutSheet(layout);
    const task = getDocument({ data: sheet.bytes.slice() });
    const render = await renderPage(await (await task.promise).getPage(1), 2);
    await task.destroy();
    const { data } = render.getContext("2d")!.getImageData(0, 0, render.width, render.height);
    // The first sheet warms the search's code; each sheet's time is the median of three.
    if (n === 0) for (let i = 0; i < 5; i++) labelCropsOf(data, render.width, render.height, 144);
    const runs: number[] = [];
    let outcome = labelCropsOf(data, render.width, render.height, 144);
    for (let i = 0; i < 3; i++) {
      const start = performance.now();
      outcome = labelCropsOf(data, render.width, render.height, 144);
      runs.push(performance.now() - start);
    }
    times.push(runs.sort((a, b) => a - b)[1]);
    const crops = outcome.crops.map(({ x, y, width, height }): LayoutBox => [x / 2, y / 2, (x + width) / 2, (y + height) / 2]);
    const found = layoutFaults(layout, sheet.codes, crops, outcome.whole !== undefined);
    const [count, bad] = kinds.get(layout.kind) ?? [0, 0];
    kinds.set(layout.kind, [count + 1, bad + (found.length ? 1 : 0)]);
    if (found.length) wrong++;
    for (const fault of found) faults.set(fault, [...(faults.get(fault) ?? []), layout.id]);
  }
  times.sort((a, b) => a - b);
  const ms = (v: number) => `${v.toFixed(1)} ms`;
  const rows = [`measured layouts: ${measuredLayouts.length}, wrong ${wrong}`];
  for (const [kind, [n, bad]] of [...kinds].sort()) rows.push(`  ${kind.padEnd(20)} ${String(n).padStart(3)} pages, wrong ${String(bad).padStart(3)}`);
  for (const [fault, ids] of [...faults].sort((a, b) => b[1].length - a[1].length)) rows.push(`  fault: ${fault.padEnd(20)} ${String(ids.length).padStart(3)}  ${ids.join(" ")}`);
  rows.push(`block search on measured layouts: median ${ms(percentile(times, 0.5))}, 99th percentile ${ms(percentile(times, 0.99))} (aim ≤ 50 ms), slowest ${ms(times[times.length - 1])} (aim ≤ 200 ms)`);
  console.log(`\n${rows.join("\n")}\n`);
}, 600_000);
