import { describe, expect, it } from "vitest";
import { classNames } from "./classNames";
import { isSlipPage, labelCountLine, methodLine, pageCountLine, sourcePageLine } from "./labelText";

describe("view texts", () => {
  it.each([
    [612, 792, "Letter", "612 × 792 pt (Letter)"],
    [792, 612, "Letter", "792 × 612 pt (Letter)"],
    [595.28, 841.89, "A4", "595 × 842 pt (A4)"],
    [595.5, 841.5, "A4", "596 × 842 pt (A4)"], // halves round up
  ] as const)("%d × %d is written %s", (pageWidthPt, pageHeightPt, sheetSize, text) => {
    expect(sourcePageLine({ pageWidthPt, pageHeightPt, sheetSize })).toBe(text);
  });

  it("names the method and joins class lists", () => {
    expect(methodLine("embedded-image")).toBe("Embedded label image");
    expect(methodLine("page-crop")).toBe("Page render + whitespace crop");
    expect(classNames("a b", false, "c", undefined, null)).toBe("a b c");
  });

  it.each([
    [1, 0, undefined],
    [4, 0, "4 labels on this sheet · each prints on its own page"],
    [2, 1, "1 label and 1 coded slip on this sheet · each prints on its own page"],
    [4, 2, "2 labels and 2 coded slips on this sheet · each prints on its own page"],
  ] as const)("%d pages, %d of them slips: %s", (count, slips, line) => {
    expect(labelCountLine(count, slips)).toBe(line);
    expect([...Array(count).keys()].filter((k) => isSlipPage({ labelCount: count, slipCount: slips }, k))).toEqual([...Array(slips).keys()].map((k) => count - slips + k));
  });

  it.each([
    [undefined, undefined],
    [1, undefined],
    [2, "Page 1 of 2 — only the first page is read"],
    [4, "Page 1 of 4 — only the first page is read"],
  ] as const)("a PDF of %s pages: %s", (pages, line) => {
    expect(pageCountLine(pages)).toBe(line);
  });
});
