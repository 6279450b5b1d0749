import { describe, expect, it } from "vitest";
import { fitOnLabel } from "./labelFit";

describe("fitOnLabel", () => {
  it.each([
    ["a square fills the width, centred", [17, 17], { turned: false, scale: 1200 / 17, x: 0, y: 300, width: 1200, height: 1200 }],
    ["landscape 1800 × 1200 is turned and fills the label", [1800, 1200], { turned: true, scale: 1, x: 0, y: 0, width: 1200, height: 1800 }],
    ["a small 2:3 raster is enlarged fourfold", [300, 450], { turned: false, scale: 4, x: 0, y: 0, width: 1200, height: 1800 }],
    ["the sample's crop fills the height", [1176, 1776], { turned: false, scale: 75 / 74, x: (1200 - 1176 * (75 / 74)) / 2, y: 0, width: 1176 * (75 / 74), height: 1800 }],
  ])("%s", (_, [width, height], expected) => {
    const fit = fitOnLabel(width, height);
    expect(fit.turned).toBe(expected.turned);
    for (const key of ["scale", "x", "y", "width", "height"] as const) expect(fit[key]).toBeCloseTo(expected[key], 9);
  });
});
