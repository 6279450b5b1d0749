// Serves rectangles of an RGBA array the way a canvas's getImageData does, counting what it reads.
export function pixelReader(data: Uint8ClampedArray, width: number) {
  const reads = { pixels: 0 };
  const read = (x: number, y: number, w: number, h: number) => {
    const out = new Uint8ClampedArray(w * h * 4);
    for (let row = 0; row < h; row++) {
      out.set(data.subarray(((y + row) * width + x) * 4, ((y + row) * width + x + w) * 4), row * w * 4);
    }
    reads.pixels += w * h;
    return out;
  };
  return { read, reads };
}
