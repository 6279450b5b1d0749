// Sheets drawn from layouts measured on real carrier and shop pages that hold labels, printed and
// scanned: one JPEG of the whole page, each with a look of its own drawn from its id (150–300 dpi,
// paper of 225–245 of 255, noise, a slight blur, turned up to 2° either way), through the whole extraction: every label's codes
// read from its own page's 203 dpi print image, every slip's code from some page.
import { beforeAll, describe, expect, it } from "vitest";
import { configurePdfEngine } from "../pdfEngine";
import { printFaults } from "../testing/layoutOutcomes";
import { type ScanLook, scanInBrowser } from "../testing/layoutRaster";
import { layoutCases, scannedLayoutSheet } from "../testing/layoutSheets";

beforeAll(() => configurePdfEngine());

/** The layouts that do not yet come out right as scans, and how; every other one must come out right. */
const open: Record<string, string[]> = {
  l034: ["page without a code read"],
};

const lookOf = (k: number): ScanLook => ({
  dpi: [150, 200, 300][k % 3], tone: 225 + ((k * 7) % 21), noise: 2 + (k % 5), blur: 0.4 + (k % 3) * 0.2, turn: ((k % 9) - 4) / 2, quality: 0.8,
});

describe("measured layouts scanned", () => {
  it.each(layoutCases.filter(([, layout]) => layout.labels.length > 0))("%s", async (_, layout) => {
    const k = Number(layout.id.slice(1));
    const sheet = await scannedLayoutSheet(layout, (bytes) => scanInBrowser(bytes, lookOf(k), k));
    expect(await printFaults(sheet)).toEqual(open[layout.id] ?? []);
  }, 60_000);
});
