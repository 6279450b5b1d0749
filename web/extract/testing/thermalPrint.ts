// The finished label as a 203 dpi thermal printer puts it on paper: the 300 dpi raster taken down
// to the printer's dots with a box filter (each dot the mean of the source pixels under it), then
// each dot black or white at half grey.

export const thermalDots = { width: 812, height: 1218 } as const;

/** For each of `dots` output cells over `size` source pixels: the pixels it covers and how much of each. */
function boxWeights(size: number, dots: number): { first: number; weights: number[] }[] {
  const step = size / dots;
  return Array.from({ length: dots }, (_, i) => {
    const [from, to] = [i * step, (i + 1) * step];
    const first = Math.floor(from);
    const weights: number[] = [];
    for (let x = first; x < Math.min(size, Math.ceil(to)); x++) weights.push((Math.min(to, x + 1) - Math.max(from, x)) / step);
    return { first, weights };
  });
}

/** RGBA of the printed dots: 812 × 1218 for a 1200 × 1800 label; transparent source pixels count as paper. */
export function thermalPrint(rgba: ArrayLike<number>, width: number, height: number): Uint8ClampedArray {
  const { width: dw, height: dh } = thermalDots;
  const across = boxWeights(width, dw);
  const down = boxWeights(height, dh);
  const rows = new Float32Array(height * dw);
  for (let y = 0; y < height; y++) {
    for (let d = 0; d < dw; d++) {
      const { first, weights } = across[d];
      let sum = 0;
      weights.forEach((w, k) => {
        const i = (y * width + first + k) * 4;
        const alpha = rgba[i + 3] / 255;
        sum += w * (255 - alpha * (255 - (rgba[i] + rgba[i + 1] + rgba[i + 2]) / 3));
      });
      rows[y * dw + d] = sum;
    }
  }
  const out = new Uint8ClampedArray(dw * dh * 4);
  for (let d = 0; d < dh; d++) {
    const { first, weights } = down[d];
    for (let x = 0; x < dw; x++) {
      let sum = 0;
      weights.forEach((w, k) => (sum += w * rows[(first + k) * dw + x]));
      const level = sum < 127.5 ? 0 : 255;
      out.fill(level, (d * dw + x) * 4, (d * dw + x) * 4 + 3);
      out[(d * dw + x) * 4 + 3] = 255;
    }
  }
  return out;
}
