// Canvas creation: every raster starts as opaque white.

export interface WhiteCanvas {
  canvas: HTMLCanvasElement;
  /** Null when the browser gives the canvas no 2D context. */
  context: CanvasRenderingContext2D | null;
}

export function createWhiteCanvas(width: number, height: number, willReadFrequently = false): WhiteCanvas {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d", { willReadFrequently });
  if (context) {
    context.fillStyle = "#ffffff";
    context.fillRect(0, 0, width, height);
  }
  return { canvas, context };
}

export const noContextMessage = "Could not create canvas context";
