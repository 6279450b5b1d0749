import { describe, expect, it } from "vitest";
import { cropRect } from "./cropRect";

describe("cropRect", () => {
  it.each([
    ["a lone pixel gets the margin all round", { left: 50, top: 60, right: 50, bottom: 60 }, [200, 100], { x: 42, y: 52, width: 17, height: 17 }],
    ["ink on every edge clamps to the raster", { left: 0, top: 0, right: 39, bottom: 29 }, [40, 30], { x: 0, y: 0, width: 40, height: 30 }],
    ["the sample's frame", { left: 20, top: 20, right: 1179, bottom: 1779 }, [1200, 1800], { x: 12, y: 12, width: 1176, height: 1776 }],
  ])("%s", (_, bounds, [width, height], expected) => {
    expect(cropRect(bounds, width, height)).toEqual(expected);
  });
});
