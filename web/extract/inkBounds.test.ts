import { describe, expect, it } from "vitest";
import { findInkBounds } from "./inkBounds";

const pixels = (width: number, height: number, marks: [number, number, number[]][]) => {
  const data = new Uint8ClampedArray(width * height * 4).fill(255);
  for (const [x, y, rgba] of marks) data.set(rgba, (y * width + x) * 4);
  return data;
};

describe("findInkBounds", () => {
  it.each([
    ["a cyan-ish pixel is ink", [244, 255, 255, 255], true],
    ["light grey at 245 is paper", [245, 245, 245, 255], false],
    ["a faint tint is paper", [250, 247, 255, 255], false],
    ["black at alpha 10 is paper", [0, 0, 0, 10], false],
    ["black at alpha 11 is ink", [0, 0, 0, 11], true],
  ])("%s", (_, rgba, ink) => {
    expect(findInkBounds(pixels(5, 4, [[3, 2, rgba as number[]]]), 5, 4)).toEqual(
      ink ? { left: 3, top: 2, right: 3, bottom: 2 } : undefined,
    );
  });

  it("finds nothing on a blank raster and a lone pixel in a corner", () => {
    expect(findInkBounds(pixels(4, 3, []), 4, 3)).toBeUndefined();
    expect(findInkBounds(pixels(4, 3, [[3, 2, [0, 0, 0, 255]]]), 4, 3)).toEqual({ left: 3, top: 2, right: 3, bottom: 2 });
  });

  it("spans every ink pixel", () => {
    const data = pixels(10, 8, [[7, 1, [0, 0, 0, 255]], [2, 5, [100, 250, 250, 255]], [4, 6, [250, 250, 0, 255]]]);
    expect(findInkBounds(data, 10, 8)).toEqual({ left: 2, top: 1, right: 7, bottom: 6 });
  });
});
