import { describe, expect, it } from "vitest";
import { zplGraphics } from "./zpl";

const rowsOf = (zpl: string) => {
  const [{ width, height, dots }] = zplGraphics(zpl);
  return Array.from({ length: height }, (_, y) => Array.from(dots.subarray(y * width, (y + 1) * width)).join(""));
};

describe("ZPL graphics read back", () => {
  it.each([
    ["plain hex digits", "~DGR:A.GRF,4,2,F0810F00", ["1111000010000001", "0000111100000000"]],
    ["a comma fills the row with paper, an exclamation mark with dots", "~DGR:A.GRF,4,2,8,1!", ["1000000000000000", "0001111111111111"]],
    ["a colon repeats the row above", "~DGR:A.GRF,6,2,F0F0:,", ["1111000011110000", "1111000011110000", "0000000000000000"]],
    ["G–Y repeat the next digit 1–19 times, g–z add 20 to 400", "~DGR:A.GRF,44,22,gJFH0,:", ["1".repeat(96) + "0".repeat(80), "1".repeat(96) + "0".repeat(80)]],
  ])("%s", (_, zpl, rows) => {
    expect(rowsOf(`^XA\n${zpl}\n^XZ`)).toEqual(rows);
  });

  it("finds one graphic per page, with its size", () => {
    const job = "~DGR:CUPS.GRF,4,2,F0,:\n^XA^FO0,0^XGR:CUPS.GRF,1,1^FS^XZ\n~DGR:CUPS.GRF,6,2,,::\n^XA^XZ";
    expect(zplGraphics(job).map(({ width, height }) => [width, height])).toEqual([[16, 2], [16, 3]]);
  });
});
