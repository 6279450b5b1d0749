// Sheets drawn from layouts measured on real carrier and shop pages, a label that was an embedded
// image drawn into an image of its pixels, through the whole extraction: every label's codes read
// from its own page's 203 dpi print image, every slip's code from some page, a grid whole.
import { beforeAll, describe, expect, it } from "vitest";
import { configurePdfEngine } from "../pdfEngine";
import { printFaults } from "../testing/layoutOutcomes";
import { rasteriseInBrowser } from "../testing/layoutRaster";
import { layoutCases, layoutSheet } from "../testing/layoutSheets";

beforeAll(() => configurePdfEngine());

/** The layouts that do not yet come out right, and how; every other layout must come out right. */
const open: Record<string, string[]> = {
  // Each label's page is right, but its second Code 128, of 0.36 or 0.42 pt modules, comes to
  // 1.5–1.7 dots a module at 203 dpi: it reads on one page of the four.
  l018: ["label codes not read on a page of its own"],
  // The instructions beside the label print too (see the search's table).
  l034: ["page without a code read"],
  // Its label image, stored sideways at 276 dpi, prints turned as the page shows it, but its Data
  // Matrix of 0.8 pt modules does not survive being taken down to 203 dpi.
  l046: ["label codes not read on a page of its own"],
};

describe("measured layouts printed", () => {
  it.each(layoutCases)("%s", async (_, layout) => {
    expect(await printFaults(await layoutSheet(layout, rasteriseInBrowser))).toEqual(open[layout.id] ?? []);
  }, 60_000);
});
