// The block search off the page's thread: a render's pixels in, its label crops out.
import { labelCropsOf } from "./labelCrops";

export interface LabelSearchRequest {
  pixels: Uint8ClampedArray;
  width: number;
  height: number;
  pxPerInch: number;
}

self.onmessage = ({ data }: MessageEvent<LabelSearchRequest>) => {
  try {
    self.postMessage({ ok: true, result: labelCropsOf(data.pixels, data.width, data.height, data.pxPerInch) });
  } catch (error) {
    self.postMessage({ ok: false, message: error instanceof Error ? error.message : String(error) });
  }
};
