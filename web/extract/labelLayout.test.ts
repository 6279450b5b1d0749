import { describe, expect, it } from "vitest";
import { cropRect, fitOnLabel } from "./labelLayout";

describe("cropRect", () => {
  it.each([
    ["a lone pixel gets the margin all round", { left: 50, top: 60, right: 50, bottom: 60 }, [200, 100], { x: 42, y: 52, width: 17, height: 17 }],
    ["ink on every edge clamps to the raster", { left: 0, top: 0, right: 39, bottom: 29 }, [40, 30], { x: 0, y: 0, width: 40, height: 30 }],
    ["the sample's frame", { left: 20, top: 20, right: 1179, bottom: 1779 }, [1200, 1800], { x: 12, y: 12, width: 1176, height: 1776 }],
  ])("%s", (_, bounds, [width, height], expected) => {
    expect(cropRect(bounds, width, height)).toEqual(expected);
  });
});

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
