// A printed page's dots as a PNG file, written by the app's own one-bit PNG encoder, to attach to
// a failing test's report so that the page can be looked at.
import { bilevelPng } from "../print/bilevelPng";
import type { ZplGraphic } from "../extract/testing/zpl";

export async function dotsPng({ width, height, dots }: ZplGraphic): Promise<Buffer> {
  const stride = Math.ceil(width / 8);
  const bits = new Uint8Array(stride * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) if (dots[y * width + x]) bits[y * stride + (x >> 3)] |= 0x80 >> (x & 7);
  }
  return Buffer.from(await bilevelPng({ width, height, bits }));
}
