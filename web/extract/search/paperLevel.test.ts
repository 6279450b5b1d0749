import { describe, expect, it } from "vitest";
import { inkThresholdOf } from "./paperLevel";

/** Pixel words of a raster: `share` of its pixels ink of grey `ink`, the rest paper of `paper` ± `noise` (seeded). */
function raster(paper: [number, number, number], noise: number, ink: number, share = 0.1): Int32Array {
  const words = new Int32Array(40_000);
  let state = 7;
  const random = () => ((state = (Math.imul(state, 1664525) + 1013904223) >>> 0) / 2 ** 32);
  for (let i = 0; i < words.length; i++) {
    const n = Math.round((random() - 0.5) * 2 * noise);
    const [r, g, b] = random() < share ? [ink, ink, ink] : paper.map((c) => Math.max(0, Math.min(255, c + n)));
    words[i] = (255 << 24) | (b << 16) | (g << 8) | r;
  }
  return words;
}

describe("the paper's level", () => {
  it.each([
    ["a render's white paper", [255, 255, 255], 0, 245, 245],
    ["white paper with a little noise", [253, 253, 253], 2, 245, 245],
    ["a scan's grey paper", [232, 232, 232], 6, 200, 222],
    ["a dark scan", [225, 225, 225], 8, 190, 217],
    ["a yellow page", [255, 247, 190], 3, 160, 185],
  ] as const)("%s: ink lies below the threshold, the paper above it", (_, paper, noise, low, high) => {
    const threshold = inkThresholdOf(raster([...paper], noise, 60));
    expect(threshold).toBeGreaterThanOrEqual(low);
    expect(threshold).toBeLessThanOrEqual(high);
    expect(Math.min(...paper) - noise).toBeGreaterThanOrEqual(threshold);
  });

  it("a page mostly covered by ink keeps the white paper's threshold", () => {
    expect(inkThresholdOf(raster([255, 255, 255], 0, 30, 0.7))).toBe(245);
  });
});
