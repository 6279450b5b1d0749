// The paper's own level on a raster: a page render's paper is white, but a scanned sheet's is a
// tone of grey (225–245 of 255) with noise, and a tinted page's a colour. Ink is what stands
// clearly darker than the paper, so the ink test's threshold follows the paper.
import { inkThreshold } from "./inkBounds";

/** How far below the paper's level, at least, ink lies: a scan's noise and JPEG ringing stay paper. */
export const paperMarginLevels = 14;
/** The paper's spread counts this many times into the margin. */
export const spreadFactor = 2;
/** Pixels read for the histogram: one in this many. */
const sampleStep = 7;

/**
 * The ink threshold for a raster of RGBA pixel words (red in the low byte): a channel strictly
 * below it is ink. 245 for white paper; below a darker paper's level by its spread and a margin.
 * The paper is the brightest broad peak of the darkest channel's histogram, its spread read from
 * the peak's bright side, where no ink lies.
 */
export function inkThresholdOf(words: Int32Array): number {
  const histogram = new Uint32Array(256);
  let counted = 0;
  for (let i = 0; i < words.length; i += sampleStep) {
    const p = words[i];
    if ((p >>> 24) <= 10) continue;
    histogram[Math.min(p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff)]++;
    counted++;
  }
  if (!counted) return inkThreshold;
  // The paper: the level holding the most pixels among the bright half, smoothed over five levels.
  let paper = 255;
  let most = -1;
  for (let v = 128; v < 256; v++) {
    let n = 0;
    for (let d = -2; d <= 2; d++) n += histogram[Math.min(255, Math.max(0, v + d))];
    if (n > most) [most, paper] = [n, v];
  }
  if (paper >= inkThreshold + 5 || most < 0.2 * counted) return inkThreshold;
  // Its spread: the level above it under which 95 % of the pixels brighter than it lie.
  let above = 0;
  for (let v = paper + 1; v < 256; v++) above += histogram[v];
  let spread = 0;
  for (let v = paper + 1, seen = 0; v < 256 && seen < 0.95 * above; v++, spread++) seen += histogram[v];
  return Math.min(inkThreshold, paper - Math.max(paperMarginLevels, spreadFactor * spread));
}
