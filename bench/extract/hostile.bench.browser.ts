// Files that make reading work hard, each read once by extractLabel as the app reads a dropped
// file, a framed label read after each: the outcome, the time to it (the reading time limit is
// 10 s), the longest the page went without running a 50 ms heartbeat (aim: 0.2 s), the peak
// resident memory of the browser's renderer (the page and the PDF engine's workers) while reading,
// and the pause of collecting what the file left on the page's heap once it is done with.
import { it } from "vitest";
import { commands } from "vitest/browser";
import { extractLabel, readingTimeLimitMs } from "../../web/extract/reading/extractLabel";
import { configurePdfEngine } from "../../web/extract/pdfEngine";
import { hostileFile, type HostilePdf } from "../../web/extract/testing/hostileFixtures";
import { imagesPdf, labelAt } from "../../web/extract/testing/testPdfs";
import { heartbeat } from "./pageTiming";

const files: [HostilePdf, string][] = [
  ["hugeBitLabel", "20000 × 30000 one-bit label image"],
  ["hugeRgbLabel", "12000 × 18000 RGB label image"],
  ["largeRgbLabel", "6000 × 9000 RGB label image"],
  ["manyRectangles", "2 million tiny rectangles"],
  ["manyBlankPages", "blank page 1 of 20,000"],
  ["longPath", "one path of 2 million segments"],
  ["hugeGlyph", "a Type3 glyph of a 1 M-segment path"],
  ["manyGlyphs", "one text showing of 500 k glyphs"],
  ["onceCompressedBomb", "4 GB of blanks, compressed once"],
  ["twiceCompressedBomb", "4 GB of blanks, compressed twice"],
  ["largeTwiceCompressedBomb", "20 GB of blanks, compressed twice"],
  ["hexWrappedBomb", "4 GB of blanks, compressed, in hex"],
  ["runLengthWrappedBomb", "4 GB of blanks, compressed, in runs"],
  ["base85WrappedBomb", "4 GB of blanks, compressed, base-85"],
  ["lzwWrappedBomb", "4 GB of blanks, compressed, LZW"],
  ["encryptedBomb", "4 GB of blanks in an encrypted file"],
  ["paddedDictionaryBomb", "4 GB of blanks, a 100 KB dictionary"],
  ["strayKeywordBomb", "4 GB, stray keyword in dictionary"],
  ["meshShading", "a mesh shading of 400 k triangles"],
  ["largeFile", "a 211 MB file, its image too large"],
];
const stallAimMs = 200;

// The benchmark config's own commands (bench/rendererMemory.ts).
declare module "vitest/browser" {
  interface BrowserCommands {
    resetPeakMemory: () => Promise<void>;
    peakMemoryMb: () => Promise<number>;
  }
}

async function timed(file: File) {
  await commands.resetPeakMemory();
  const stop = heartbeat(50);
  const start = performance.now();
  const result = await extractLabel(file);
  const offered = performance.now() - start;
  if (result.ok) await result.candidate.printImages;
  const longest = stop();
  const peakMb = await commands.peakMemoryMb();
  return { outcome: result.ok ? `label (${result.candidate.parseMethod})` : `refused: ${result.reason.split(" — ")[0]}`, offered, longest, peakMb };
}

/**
 * The pause of a full collection of the page's heap, in ms: what a file left on it (the engine's
 * operator list of a busy page, kept on the page's side as it arrives) is collected in one pause,
 * which would otherwise fall into whichever file comes later.
 */
function collectionPause(): number {
  const collect = (globalThis as { gc?: () => void }).gc;
  if (!collect) return Number.NaN;
  const start = performance.now();
  collect();
  return performance.now() - start;
}

it("hostile files", async () => {
  configurePdfEngine();
  const next = new File([await imagesPdf([{ pixels: "gray", width: 400, height: 600, at: labelAt }]) as BlobPart], "next.pdf");
  const pad = (text: string, n: number) => text.padEnd(n);
  const rows = [
    `${pad("hostile file", 36)}${pad("outcome", 78)}${pad("time s", 8)}${pad("÷ limit", 9)}${pad("stall ms", 10)}${pad("÷ aim", 7)}${pad("peak MB", 9)}${pad("collect ms", 12)}next file`,
  ];
  collectionPause();
  for (const [name, title] of files) {
    const { outcome, offered, longest, peakMb } = await timed(await hostileFile(name));
    const after = await timed(next);
    // Past the refusal, nothing of the file is left to keep its garbage alive.
    const collected = collectionPause();
    rows.push(`${pad(title, 36)}${pad(outcome, 78)}${pad((offered / 1000).toFixed(1), 8)}${pad((offered / readingTimeLimitMs).toFixed(2), 9)}` +
      `${pad(longest.toFixed(0), 10)}${pad((longest / stallAimMs).toFixed(2), 7)}${pad(peakMb.toFixed(0), 9)}${pad(collected.toFixed(0), 12)}${after.outcome}, ${(after.offered / 1000).toFixed(1)} s`);
  }
  console.log(`\nhostile files, one run each\n${rows.join("\n")}\n`);
});
