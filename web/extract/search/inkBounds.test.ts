import { describe, expect, it } from "vitest";
import { findInkBounds } from "./inkBounds";
import { pixelReader as reader } from "../testing/pixelReader";

const pixels = (width: number, height: number, marks: [number, number, number[]][]) => {
  const data = new Uint8ClampedArray(width * height * 4).fill(255);
  for (const [x, y, rgba] of marks) data.set(rgba, (y * width + x) * 4);
  return data;
};

const boundsOf = (data: Uint8ClampedArray, width: number, height: number) =>
  findInkBounds(reader(data, width).read, width, height);

describe("findInkBounds", () => {
  it.each([
    ["a cyan-ish pixel is ink", [244, 255, 255, 255], true],
    ["light grey at 245 is paper", [245, 245, 245, 255], false],
    ["a faint tint is paper", [250, 247, 255, 255], false],
    ["black at alpha 10 is paper", [0, 0, 0, 10], false],
    ["black at alpha 11 is ink", [0, 0, 0, 11], true],
  ])("%s", (_, rgba, ink) => {
    expect(boundsOf(pixels(5, 4, [[3, 2, rgba as number[]]]), 5, 4)).toEqual(
      ink ? { left: 3, top: 2, right: 3, bottom: 2 } : undefined,
    );
  });

  it("finds nothing on a blank raster and a lone pixel in a corner", () => {
    expect(boundsOf(pixels(4, 3, []), 4, 3)).toBeUndefined();
    expect(boundsOf(pixels(4, 3, [[3, 2, [0, 0, 0, 255]]]), 4, 3)).toEqual({ left: 3, top: 2, right: 3, bottom: 2 });
  });

  it("spans every ink pixel", () => {
    const data = pixels(10, 8, [[7, 1, [0, 0, 0, 255]], [2, 5, [100, 250, 250, 255]], [4, 6, [250, 250, 0, 255]]]);
    expect(boundsOf(data, 10, 8)).toEqual({ left: 2, top: 1, right: 7, bottom: 6 });
  });

  it.each([[35, 33], [1, 40], [40, 1], [16, 17]])("finds ink at every place of a %i × %i raster, alone and beside a corner", (width, height) => {
    const black = [0, 0, 0, 255];
    const [right, bottom] = [width - 1, height - 1];
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        expect(boundsOf(pixels(width, height, [[x, y, black]]), width, height)).toEqual({ left: x, top: y, right: x, bottom: y });
        expect(boundsOf(pixels(width, height, [[x, y, black], [0, 0, black]]), width, height)).toEqual({ left: 0, top: 0, right: x, bottom: y });
        expect(boundsOf(pixels(width, height, [[x, y, black], [right, bottom, black]]), width, height)).toEqual({ left: x, top: y, right, bottom });
      }
    }
  });

  it("reads only strips along the edges of a label whose ink lies near them", () => {
    const [width, height] = [1200, 1800];
    const { read, reads } = reader(pixels(width, height, [[20, 20, [0, 0, 0, 255]], [1179, 1779, [0, 0, 0, 255]]]), width);
    expect(findInkBounds(read, width, height)).toEqual({ left: 20, top: 20, right: 1179, bottom: 1779 });
    expect(reads.pixels).toBeLessThan((width * height) / 10);
  });
});
