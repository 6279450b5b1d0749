import { describe, expect, it } from "vitest";
import { agreementGrid, disagreement, inkedCells } from "./imageAgreement";

/** A grey raster from rows of "#" (ink) and "." (paper). */
const raster = (rows: string[]) => ({
  grey: Uint8Array.from(rows.join(""), (ch) => (ch === "#" ? 0 : 255)),
  width: rows[0].length,
  height: rows.length,
});

describe("disagreement of two inked grids", () => {
  const L = ["#...", "#...", "#...", "###."];
  it.each([
    ["the same drawing", L, L, 0],
    ["moved by one cell, as scaling moves an edge", L, [".#..", ".#..", ".#..", ".###"], 0],
    ["both blank", ["....", "...."], ["....", "...."], 0],
    ["one blank, the other inked", ["....", "...."], ["#...", "...."], 1],
    ["mirrored: far ink on either side", ["#...", "#...", "#...", "#..."], ["...#", "...#", "...#", "...#"], 1],
  ])("%s", (_, a, b, expected) => {
    const [ra, rb] = [raster(a), raster(b)];
    const cells = (r: typeof ra) => inkedCells(r.grey, r.width, r.height, r.width, r.height);
    expect(disagreement(cells(ra), cells(rb), ra.width, ra.height)).toBeCloseTo(expected);
  });

  it("leaves out the border cells: a frame drawn round the image changes nothing", () => {
    const [inner, framed] = [raster(["....", ".#..", "....", "...."]), raster(["####", "##.#", "#..#", "####"])];
    const cells = (r: typeof inner) => inkedCells(r.grey, r.width, r.height, r.width, r.height);
    expect(disagreement(cells(inner), cells(framed), 4, 4, 1)).toBe(0);
    expect(disagreement(cells(inner), cells(framed), 4, 4)).toBeGreaterThan(0.4);
  });

  it("a cell is inked by any dark pixel in it, whatever the raster's size against the grid", () => {
    const { grey, width, height } = raster(["......", "......", ".....#"]);
    expect(Array.from(inkedCells(grey, width, height, 2, 1))).toEqual([0, 1]);
  });

  it("lays its cells along the longer side", () => {
    expect(agreementGrid(200, 300)).toEqual({ columns: 64, rows: 96 });
    expect(agreementGrid(300, 1)).toEqual({ columns: 96, rows: 1 });
  });
});
