// A scanned sheet lies a little turned on the glass (up to about 2°), which closes the blank bands
// between its parts over the width of the page. The turn is read from the ink, and the search runs
// on the raster turned back; its crops are turned again onto the raster as it is.
import type { Rect } from "../../shared/labelFit";

/** The turns tried, in degrees: each way up to this, in steps of `turnStep`; one found at the end is not taken. */
export const largestTurn = 2.5;
export const turnStep = 0.25;
/** A turn is set right only when its rows and columns together stand this much sharper than the raster as it is. */
export const sharperShare = 1.05;
/** Pixels read for the estimate: one in this many along each side. */
const sampleStep = 3;

/**
 * How far the raster's lines of ink are turned, in degrees (clockwise as viewed), or 0. Each turn
 * tried is scored by how much sharper than with no turn the ink's rows stand projected across the
 * page, plus the same for its columns projected down it (the sum of the squared counts): a turned
 * sheet tilts both its lines of text and its upright edges. The best turn is taken when it beats
 * no turn clearly and lies inside the range tried, not at its end, where a page of turned labels
 * can peak without being turned. `isInk(i)` tells pixel i.
 */
export function turnOf(isInk: (i: number) => boolean, width: number, height: number): number {
  const xs: number[] = [];
  const ys: number[] = [];
  for (let y = 0; y < height; y += sampleStep) {
    for (let x = 0; x < width; x += sampleStep) {
      if (isInk(y * width + x)) {
        xs.push(x);
        ys.push(y);
      }
    }
  }
  if (xs.length < 100) return 0;
  const bins = new Float64Array(Math.ceil((height + width) / sampleStep) + 2);
  // Rows: a pixel (x, y) of a level line turned clockwise by `degrees` lies on row y − x·tan;
  // columns: one of an upright line, on column x + y·tan.
  const sharpness = (degrees: number, rows: boolean) => {
    const t = Math.tan((degrees * Math.PI) / 180);
    bins.fill(0);
    const offset = Math.abs(t) * Math.max(width, height);
    for (let k = 0; k < xs.length; k++) bins[Math.floor(((rows ? ys[k] - xs[k] * t : xs[k] + ys[k] * t) + offset) / sampleStep)]++;
    let sum = 0;
    for (const n of bins) sum += n * n;
    return sum;
  };
  const [rowsLevel, columnsLevel] = [sharpness(0, true), sharpness(0, false)];
  const score = (degrees: number) => sharpness(degrees, true) / rowsLevel + sharpness(degrees, false) / columnsLevel;
  let [best, bestAt] = [2, 0];
  for (let d = -largestTurn; d <= largestTurn + 1e-9; d += turnStep) {
    if (Math.abs(d) < 1e-9) continue;
    const s = score(d);
    if (s > best) [best, bestAt] = [s, d];
  }
  return best >= 2 * sharperShare && Math.abs(bestAt) < largestTurn - 1e-9 ? bestAt : 0;
}

/** The RGBA raster turned by −`degrees` about its centre (undoing a clockwise turn), white where nothing lands. */
export function turnedBack(rgba: Uint8ClampedArray, width: number, height: number, degrees: number): Uint8ClampedArray {
  const out = new Uint8ClampedArray(rgba.length).fill(255);
  const a = (degrees * Math.PI) / 180;
  const [cos, sin] = [Math.cos(a), Math.sin(a)];
  const [cx, cy] = [width / 2, height / 2];
  const source = new Uint32Array(rgba.buffer, rgba.byteOffset, width * height);
  const target = new Uint32Array(out.buffer);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      // Each pixel of the level raster takes the pixel the turn carried it to.
      const sx = Math.round(cx + (x - cx) * cos - (y - cy) * sin);
      const sy = Math.round(cy + (x - cx) * sin + (y - cy) * cos);
      if (sx >= 0 && sy >= 0 && sx < width && sy < height) target[y * width + x] = source[sy * width + sx];
    }
  }
  return out;
}

/** A crop of the level raster on the raster as it is, turned by `degrees`: the box round its turned corners, clamped. */
export function cropTurnedOn(crop: Rect, width: number, height: number, degrees: number): Rect {
  const a = (degrees * Math.PI) / 180;
  const [cos, sin] = [Math.cos(a), Math.sin(a)];
  const [cx, cy] = [width / 2, height / 2];
  const corners = [[crop.x, crop.y], [crop.x + crop.width, crop.y], [crop.x, crop.y + crop.height], [crop.x + crop.width, crop.y + crop.height]]
    .map(([x, y]) => [cx + (x - cx) * cos - (y - cy) * sin, cy + (x - cx) * sin + (y - cy) * cos]);
  const left = Math.max(0, Math.floor(Math.min(...corners.map(([x]) => x))));
  const top = Math.max(0, Math.floor(Math.min(...corners.map(([, y]) => y))));
  const right = Math.min(width, Math.ceil(Math.max(...corners.map(([x]) => x))));
  const bottom = Math.min(height, Math.ceil(Math.max(...corners.map(([, y]) => y))));
  return { x: left, y: top, width: right - left, height: bottom - top };
}
