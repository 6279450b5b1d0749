// The block search off the page's thread: a render's pixels in, its label crops out.
import { labelCropsOf } from "./labelCrops";

export interface LabelSearchRequest {
  pixels: Uint8ClampedArray;
  width: number;
  height: number;
  pxPerInch: number;
}

/**
 * A small made sheet, searched a few times as the worker starts so that the search's code is
 * compiled and warmed before a page's pixels arrive: a page's search in a cold worker took twice
 * as long. At 72 dpi it holds what the search's stages look for: a code of bars, a square code's
 * patch, rows of text-like ink, a frame and a dashed line.
 */
function warmUpSheet() {
  const [width, height, pxPerInch] = [612, 792, 72];
  const pixels = new Uint8ClampedArray(width * height * 4).fill(255);
  const ink = (x: number, y: number, w: number, h: number) => {
    for (let v = y; v < y + h; v++) for (let u = x; u < x + w; u++) pixels.fill(0, (v * width + u) * 4, (v * width + u) * 4 + 3);
  };
  for (let k = 0; k < 30; k++) ink(100 + 3 * k + (k % 3), 100, 1 + (k % 2), 40);
  for (let r = 0; r < 20; r++) for (let k = 0; k < 12; k++) ink(300 + 20 * k, 200 + 12 * r, 14, 5);
  for (const [x, y, w, h] of [[60, 400, 300, 1], [60, 700, 301, 1], [60, 400, 1, 300], [360, 400, 1, 300]]) ink(x, y, w, h);
  for (let r = 0; r < 10; r++) for (let k = 0; k < 10; k++) if ((r * 7 + k * 3) % 5 < 2) ink(100 + 4 * k, 450 + 4 * r, 4, 4);
  for (let k = 0; k < 40; k++) ink(80 + 7 * k, 740, 3, 1);
  return { pixels, width, height, pxPerInch };
}

// One warming search a task, so that a page's pixels arriving meanwhile wait for one at most, and
// none is run after them.
let warmUpsLeft = 3;
const sheet = warmUpSheet();
const warmUp = () => {
  if (warmUpsLeft-- <= 0) return;
  labelCropsOf(sheet.pixels, sheet.width, sheet.height, sheet.pxPerInch);
  setTimeout(warmUp);
};
setTimeout(warmUp);

self.onmessage = ({ data }: MessageEvent<LabelSearchRequest>) => {
  warmUpsLeft = 0;
  try {
    self.postMessage({ ok: true, result: labelCropsOf(data.pixels, data.width, data.height, data.pxPerInch) });
  } catch (error) {
    self.postMessage({ ok: false, message: error instanceof Error ? error.message : String(error) });
  }
};
