// Dashed cut lines in a raster: rows (or columns) of short thin dashes, evenly spaced. They part
// labels that touch, and are not the labels' content: the ink map leaves them out, so that a
// dashed line between two framed labels is blank space between them.

/** The fewest dashes that make a line. */
export const minDashes = 6;

/** A run of dark pixels along a line: first pixel and one past the last. */
type Run = [number, number];

/**
 * Calls `found(u, v, length)` for each dash of every dashed line of a raster: along lines of
 * `across` pixels (line v's pixel u at u·stepU + v·stepV), runs of dark pixels from 3 pixels to
 * `longest`, with the lines two pixels to either side light along them, at least `minDashes` in a
 * row, their lengths and the gaps between them alike within a factor of two.
 */
function findAlong(dark: Uint8Array, across: number, lines: number, stepU: number, stepV: number, longest: number, found: (u: number, v: number, length: number) => void) {
  const at = (u: number, v: number) => {
    const i = u * stepU + v * stepV;
    return (dark[i >> 3] >> (i & 7)) & 1;
  };
  const thin = ([a, b]: Run, v: number) => {
    for (let u = a; u < b; u++) if (at(u, v - 2) || at(u, v + 2)) return false;
    return true;
  };
  const alike = (values: number[]) => Math.max(...values) <= 2 * Math.min(...values);
  const settle = (dashes: Run[], v: number) => {
    if (dashes.length < minDashes) return;
    const gaps = dashes.slice(1).map(([a], i) => a - dashes[i][1]);
    if (alike(dashes.map(([a, b]) => b - a)) && alike(gaps)) for (const [a, b] of dashes) found(a, v, b - a);
  };
  for (let v = 2; v < lines - 2; v++) {
    let dashes: Run[] = [];
    for (let u = 0; u < across; ) {
      if (!at(u, v)) {
        u++;
        continue;
      }
      let end = u;
      while (end < across && at(end, v)) end++;
      const run: Run = [u, end];
      const last = dashes[dashes.length - 1];
      const isDash = end - u >= 3 && end - u <= longest && thin(run, v);
      if (!isDash || (last && u - last[1] > longest)) {
        settle(dashes, v);
        dashes = [];
      }
      if (isDash) dashes.push(run);
      u = end;
    }
    settle(dashes, v);
  }
}

/**
 * Every dash of the raster's dashed lines, level and upright, as a pixel rectangle one pixel
 * larger all round than its dark run: `found(x, y, width, height)`.
 */
export function findDashes(dark: Uint8Array, width: number, height: number, pxPerInch: number, found: (x: number, y: number, w: number, h: number) => void) {
  const longest = Math.round(0.15 * pxPerInch);
  findAlong(dark, width, height, 1, width, longest, (u, v, length) => found(u - 1, v - 1, length + 2, 3));
  findAlong(dark, height, width, width, 1, longest, (u, v, length) => found(v - 1, u - 1, 3, length + 2));
}
