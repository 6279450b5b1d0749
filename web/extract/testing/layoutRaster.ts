// Layout sheets' pictures drawn by the PDF engine in the browser: a page of elements rendered at an
// image's own pixels and taken to grey, as an embedded label image or a scan holds it.
import { getDocument } from "pdfjs-dist";
import { createWhiteCanvas } from "../../shared/canvas";
import type { Rasterise } from "./layoutSheets";

export const rasteriseInBrowser: Rasterise = async (bytes, [width, height]) => {
  const task = getDocument({ data: bytes });
  try {
    const page = await (await task.promise).getPage(1);
    const base = page.getViewport({ scale: 1 });
    const { canvas, context } = createWhiteCanvas(width, height, true);
    const viewport = page.getViewport({ scale: width / base.width });
    await page.render({ canvas, canvasContext: context!, viewport: viewport.clone({ scale: width / base.width }) }).promise;
    const rgba = context!.getImageData(0, 0, width, height).data;
    const data = new Uint8Array(width * height);
    for (let i = 0; i < data.length; i++) data[i] = rgba[4 * i];
    return { width, height, channels: 1, data };
  } finally {
    await task.destroy();
  }
};

/** How a sheet looks once printed and scanned: resolution, paper tone, noise, blur, a turn and JPEG. */
export interface ScanLook {
  dpi: number;
  /** The paper's grey, of 255. */
  tone: number;
  /** The noise's spread, in levels. */
  noise: number;
  /** The blur's radius, in pixels. */
  blur: number;
  /** The turn, in degrees, clockwise. */
  turn: number;
  /** JPEG quality, 0–1. */
  quality: number;
}

/** A sheet's PDF as a scan of it: one JPEG of the whole page, as an office scanner or a phone makes it. */
export async function scanInBrowser(bytes: Uint8Array, look: ScanLook, seed: number): Promise<{ jpeg: Uint8Array; px: [number, number] }> {
  const task = getDocument({ data: bytes });
  try {
    const page = await (await task.promise).getPage(1);
    const viewport = page.getViewport({ scale: look.dpi / 72 });
    const [width, height] = [Math.ceil(viewport.width), Math.ceil(viewport.height)];
    const flat = createWhiteCanvas(width, height);
    await page.render({ canvas: flat.canvas, canvasContext: flat.context!, viewport }).promise;
    // Turned and blurred as the glass and the lens leave it; the paper's tone is the scan's white.
    const { canvas, context } = createWhiteCanvas(width, height, true);
    const scan = context!;
    scan.filter = `blur(${look.blur}px)`;
    scan.translate(width / 2, height / 2);
    scan.rotate((look.turn * Math.PI) / 180);
    scan.translate(-width / 2, -height / 2);
    scan.drawImage(flat.canvas, 0, 0);
    scan.setTransform(1, 0, 0, 1, 0, 0);
    scan.filter = "none";
    const image = scan.getImageData(0, 0, width, height);
    let state = seed >>> 0 || 1;
    const random = () => ((state = (Math.imul(state, 1664525) + 1013904223) >>> 0) / 2 ** 32);
    for (let i = 0; i < image.data.length; i += 4) {
      // Noise of about the given spread: the sum of three uniform draws.
      const n = (random() + random() + random() - 1.5) * 2 * look.noise;
      for (let c = 0; c < 3; c++) image.data[i + c] = (image.data[i + c] * look.tone) / 255 + n;
    }
    scan.putImageData(image, 0, 0);
    const blob = await new Promise<Blob>((resolve, reject) => canvas.toBlob((b) => (b ? resolve(b) : reject(new Error("no JPEG"))), "image/jpeg", look.quality));
    return { jpeg: new Uint8Array(await blob.arrayBuffer()), px: [width, height] };
  } finally {
    await task.destroy();
  }
}
