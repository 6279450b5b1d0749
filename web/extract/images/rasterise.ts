// Turns the chosen image object into a white-backed canvas of its own pixel size.
import { ImageKind } from "pdfjs-dist";
import type { ImagePlacement } from "../../shared/types";
import { createWhiteCanvas, noContextMessage } from "../../shared/canvas";
import { inlinePrefix, type OperatorList } from "./drawingScan";

/** An image as the PDF engine delivers it: a ready bitmap, or pixel data of a given kind. */
export interface ImageObject {
  width: number;
  height: number;
  bitmap?: CanvasImageSource;
  kind?: number;
  data?: ArrayLike<number>;
}

/** The page's object store, as far as images need it. */
export interface ObjectStore {
  has(objId: string): boolean;
  get(objId: string): unknown;
  get(objId: string, callback: (object: unknown) => void): unknown;
}

/** Waits for a stored image to arrive; rejects when it arrived empty. */
export function awaitImageObject(objects: ObjectStore, objId: string): Promise<ImageObject> {
  return new Promise((resolve, reject) => {
    const settle = (object: unknown) => {
      if (object == null) reject(new Error(`Image object ${objId} was empty`));
      else resolve(object as ImageObject);
    };
    try {
      if (objects.has(objId)) settle(objects.get(objId));
      else objects.get(objId, settle);
    } catch (error) {
      reject(error);
    }
  });
}

/** Writes the image's pixels one to one into a new white canvas. */
export function imageToCanvas(image: ImageObject): HTMLCanvasElement {
  const { width, height } = image;
  // The crop reads this canvas next; the hint keeps its pixels where reading them is cheap.
  const { canvas, context } = createWhiteCanvas(width, height, true);
  if (!context) throw new Error(noContextMessage);
  if (image.bitmap) {
    context.drawImage(image.bitmap, 0, 0);
    return canvas;
  }

  const pixels = context.createImageData(width, height);
  const out = pixels.data;
  const data = image.data ?? [];
  const count = width * height;
  switch (image.kind) {
    case ImageKind.RGBA_32BPP:
      out.set(data);
      break;
    case ImageKind.RGB_24BPP:
      for (let i = 0, j = 0; i < count; i++, j += 3) {
        out[i * 4] = data[j] ?? 255;
        out[i * 4 + 1] = data[j + 1] ?? 255;
        out[i * 4 + 2] = data[j + 2] ?? 255;
        out[i * 4 + 3] = 255;
      }
      break;
    case ImageKind.GRAYSCALE_1BPP: {
      const stride = Math.ceil(width / 8);
      for (let y = 0; y < height; y++) {
        for (let x = 0; x < width; x++) {
          const byte = data[y * stride + (x >> 3)] ?? 255;
          const value = (byte >> (7 - (x & 7))) & 1 ? 255 : 0;
          const i = (y * width + x) * 4;
          out[i] = out[i + 1] = out[i + 2] = value;
          out[i + 3] = 255;
        }
      }
      break;
    }
    default:
      if (data.length < count) throw new Error(`Unsupported PDF image kind: ${image.kind}`);
      for (let i = 0; i < count; i++) {
        out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = data[i];
        out[i * 4 + 3] = 255;
      }
  }
  context.putImageData(pixels, 0, 0);
  return canvas;
}

/** The raster of one placement: an inline image from the operator list, or a stored image. */
export async function placementToCanvas(
  page: { objs: ObjectStore },
  placement: ImagePlacement,
  operatorList: OperatorList,
): Promise<HTMLCanvasElement> {
  if (placement.objId.startsWith(inlinePrefix)) {
    const index = Number.parseInt(placement.objId.slice(inlinePrefix.length), 10);
    const args = operatorList.argsArray[index];
    const image = Array.isArray(args) ? (args[0] as ImageObject | undefined) : undefined;
    if (!image) throw new Error("Inline image missing");
    return imageToCanvas(image);
  }
  return imageToCanvas(await awaitImageObject(page.objs, placement.objId));
}
