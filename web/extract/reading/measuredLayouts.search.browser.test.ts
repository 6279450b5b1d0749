// Sheets drawn from layouts measured on real carrier and shop pages, every element where the page
// had it, through the block search as extraction runs it (the page's render at 144 dpi): each
// label on a page of its own and whole, nothing of another label with it, coded slips apart, no
// page without a code, no element cut.
import { beforeAll, describe, expect, it } from "vitest";
import { configurePdfEngine } from "../pdfEngine";
import { searchFaults } from "../testing/layoutOutcomes";
import { layoutCases, layoutSheet } from "../testing/layoutSheets";

beforeAll(() => configurePdfEngine());

/** The layouts that do not yet come out right, and how; every other layout must come out right. */
const open: Record<string, string[]> = {
  // No code on these sheets (l008's label has its code on page 2, l017's code area is a solid
  // block), so they print whole, the label at less than its own size.
  l008: ["printed small"],
  l017: ["printed small"],
  // The receipt's box above the label is cut out by dashes on four sides, but a letter stands
  // across its lower edge where the dashes stop short, touching the label's frame: the label's
  // page takes the letter's foot.
  l027: ["element cut"],
  // In the instructions beside the label, light letters in a dark box end in rows like a stacked
  // code's start pattern, and a window over a text line by the edge of a dark block holds as much
  // ink and as many pieces as a code's: the instructions print on a page of their own.
  l034: ["page without a code", "element cut"],
};

describe("measured layouts through the block search", () => {
  it.each(layoutCases)("%s", async (_, layout) => {
    expect(await searchFaults(await layoutSheet(layout))).toEqual(open[layout.id] ?? []);
  });
});
