// Reading pixels back in browser tests.
import { createWhiteCanvas } from "../../shared/canvas";
export function pixelAt(canvas: HTMLCanvasElement, x: number, y: number): number[] {
  return [...canvas.getContext("2d", { willReadFrequently: true })!.getImageData(x, y, 1, 1).data];
}

export function canvasOf(width: number, height: number, paint?: (context: CanvasRenderingContext2D) => void) {
  const { canvas, context } = createWhiteCanvas(width, height, true);
  paint?.(context!);
  return canvas;
}

export async function canvasFromUrl(url: string): Promise<HTMLCanvasElement> {
  const image = new Image();
  image.src = url;
  await image.decode();
  return canvasOf(image.naturalWidth, image.naturalHeight, (context) => context.drawImage(image, 0, 0));
}

export const isDark = ([r, g, b]: number[]) => r < 128 && g < 128 && b < 128;
export const isWhite = ([r, g, b, a]: number[]) => r > 240 && g > 240 && b > 240 && a === 255;
