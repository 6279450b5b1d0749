import { ImageKind } from "pdfjs-dist";
import { describe, expect, it } from "vitest";
import { awaitImageObject, imageToCanvas, type ImageObject, type ObjectStore, placementToCanvas } from "./rasterise";
import { canvasOf, pixelAt } from "../testing/canvasProbe";

const W = [255, 255, 255, 255];
const B = [0, 0, 0, 255];
const row = (canvas: HTMLCanvasElement, y: number) => Array.from({ length: canvas.width }, (_, x) => pixelAt(canvas, x, y));

describe("imageToCanvas", () => {
  it.each<[string, ImageObject, number[][][]]>([
    ["RGBA is copied with its alpha; missing pixels stay transparent",
      { width: 3, height: 1, kind: ImageKind.RGBA_32BPP, data: [10, 20, 30, 255, 50, 60, 70, 0] },
      [[[10, 20, 30, 255], [0, 0, 0, 0], [0, 0, 0, 0]]]],
    ["RGB that stops within a pixel reads 255 for the rest",
      { width: 2, height: 1, kind: ImageKind.RGB_24BPP, data: [1, 2, 3, 4] }, [[[1, 2, 3, 255], [4, 255, 255, 255]]]],
    ["1-bit rows start on a byte; set bits are white and padding is ignored",
      { width: 10, height: 2, kind: ImageKind.GRAYSCALE_1BPP, data: [0x80, 0xff, 0x00, 0x3f] },
      [[W, B, B, B, B, B, B, B, W, W], [B, B, B, B, B, B, B, B, B, B]]],
    ["1-bit data that runs out is white",
      { width: 3, height: 2, kind: ImageKind.GRAYSCALE_1BPP, data: [0x00] }, [[B, B, B], [W, W, W]]],
    ["another kind with a byte a pixel is grey",
      { width: 2, height: 1, kind: 7, data: [0, 200] }, [[B, [200, 200, 200, 255]]]],
  ])("%s", (_, image, rows) => {
    const canvas = imageToCanvas(image);
    expect([canvas.width, canvas.height]).toEqual([image.width, image.height]);
    rows.forEach((expected, y) => expect(row(canvas, y)).toEqual(expected));
  });

  it("refuses another kind without a byte for every pixel", () => {
    expect(() => imageToCanvas({ width: 2, height: 2, kind: 7, data: [1, 2, 3] })).toThrow("Unsupported PDF image kind: 7");
  });

  it("passes on the browser's refusal of RGBA data longer than the image", () => {
    expect(() => imageToCanvas({ width: 1, height: 1, kind: ImageKind.RGBA_32BPP, data: new Uint8Array(8) })).toThrow();
  });

  it("draws a bitmap over white, ignoring data beside it", async () => {
    const red = canvasOf(2, 1, (c) => {
      c.clearRect(0, 0, 2, 1);
      c.fillStyle = "#f00";
      c.fillRect(0, 0, 1, 1);
    });
    const bitmap = await createImageBitmap(red);
    const canvas = imageToCanvas({ width: 2, height: 1, bitmap, kind: ImageKind.RGB_24BPP, data: [0, 0, 0, 0, 0, 0] });
    expect(row(canvas, 0)).toEqual([[255, 0, 0, 255], W]);
  });
});

describe("awaitImageObject", () => {
  // A store whose objects arrive when `deliver` is called.
  const store = (initial: Record<string, unknown> = {}) => {
    const objects = new Map(Object.entries(initial));
    const waiting = new Map<string, (o: unknown) => void>();
    const s: ObjectStore & { deliver(id: string, o: unknown): void } = {
      has: (id) => objects.has(id),
      get: ((id: string, callback?: (o: unknown) => void) => {
        if (callback) waiting.set(id, callback);
        else return objects.get(id);
      }) as ObjectStore["get"],
      deliver(id, o) {
        objects.set(id, o);
        waiting.get(id)?.(o);
      },
    };
    return s;
  };
  const image = { width: 1, height: 1 };

  it("takes an object already there, or waits for it", async () => {
    await expect(awaitImageObject(store({ a: image }), "a")).resolves.toBe(image);
    const later = store();
    const waiting = awaitImageObject(later, "b");
    later.deliver("b", image);
    await expect(waiting).resolves.toBe(image);
  });

  it("rejects an empty object whether it came before or after the wait began", async () => {
    await expect(awaitImageObject(store({ a: null }), "a")).rejects.toThrow("Image object a was empty");
    const later = store();
    const waiting = awaitImageObject(later, "b");
    later.deliver("b", null);
    await expect(waiting).rejects.toThrow("Image object b was empty");
  });

  it("passes on the store's own error", async () => {
    const broken: ObjectStore = { has: () => { throw new Error("store gone"); }, get: (() => undefined) as ObjectStore["get"] };
    await expect(awaitImageObject(broken, "x")).rejects.toThrow("store gone");
  });
});

describe("placementToCanvas", () => {
  const inline = { objId: "__inline_1", pixelWidth: 2, pixelHeight: 1, drawWidthPt: 288, drawHeightPt: 432 };
  const noStore = { objs: { has: () => false, get: (() => undefined) as ObjectStore["get"] } };

  it("reads an inline image from its operation in the list", async () => {
    const list = { fnArray: [0, 0], argsArray: [null, [{ width: 2, height: 1, kind: ImageKind.RGB_24BPP, data: [9, 9, 9, 8, 8, 8] }]] };
    const canvas = await placementToCanvas(noStore, inline, list);
    expect(pixelAt(canvas, 1, 0)).toEqual([8, 8, 8, 255]);
  });

  it("fails when the list holds no image at that index", async () => {
    await expect(placementToCanvas(noStore, inline, { fnArray: [0], argsArray: [null] })).rejects.toThrow("Inline image missing");
  });
});
