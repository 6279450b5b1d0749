// Real barcodes for test fixtures, made the way label software makes them: bwip-js encodes the
// value into modules, which a fixture paints either as image samples or as filled rectangles.
import bwipjs from "bwip-js/generic";

export type Symbology = "code128" | "qrcode" | "datamatrix" | "pdf417";

export interface Barcode {
  symbology: Symbology;
  text: string;
}

/** The symbol's modules with its quiet zone; a linear code is one row of bars. */
export interface ModuleGrid {
  columns: number;
  rows: number;
  dark(column: number, row: number): boolean;
}

export const quietZone: Record<Symbology, number> = { code128: 10, qrcode: 4, datamatrix: 2, pdf417: 2 };

type Raw = { sbs?: number[]; pixs?: number[]; pixx?: number; pixy?: number };

export function moduleGrid({ symbology, text }: Barcode): ModuleGrid {
  const [symbol] = bwipjs.raw(symbology, text, {}) as Raw[];
  const q = quietZone[symbology];
  if (symbol.sbs) {
    // Widths of bar, space, bar, … in modules.
    const bars: boolean[] = [];
    symbol.sbs.forEach((width, i) => bars.push(...Array<boolean>(width).fill(i % 2 === 0)));
    return { columns: bars.length + 2 * q, rows: 1, dark: (x) => bars[x - q] === true };
  }
  const { pixs = [], pixx = 0, pixy = 0 } = symbol;
  // A stacked code's rows are several modules tall: its pixels hold each row once, its height all of them.
  const stored = pixx ? pixs.length / pixx : 0;
  const rowOf = (y: number) => Math.floor(((y - q) * stored) / pixy);
  return {
    columns: pixx + 2 * q,
    rows: pixy + 2 * q,
    dark: (x, y) => x >= q && y >= q && x < pixx + q && y < pixy + q && pixs[rowOf(y) * pixx + (x - q)] === 1,
  };
}

/**
 * 8-bit grey samples of the symbol in a width × height picture, as barcode generators make them:
 * each module a whole number of samples (at least one), the symbol centred on white. A linear
 * code's bars run the full height.
 */
export function barcodeSamples(barcode: Barcode, width: number, height: number): Uint8Array {
  const grid = moduleGrid(barcode);
  const size = Math.max(1, Math.floor(Math.min(width / grid.columns, grid.rows === 1 ? Infinity : height / grid.rows)));
  const left = Math.floor((width - grid.columns * size) / 2);
  const top = grid.rows === 1 ? 0 : Math.floor((height - grid.rows * size) / 2);
  const samples = new Uint8Array(width * height).fill(255);
  for (let y = 0; y < height; y++) {
    const row = grid.rows === 1 ? 0 : Math.floor((y - top) / size);
    for (let x = 0; x < width; x++) {
      const column = Math.floor((x - left) / size);
      if (column >= 0 && column < grid.columns && row >= 0 && row < grid.rows && grid.dark(column, row)) samples[y * width + x] = 0;
    }
  }
  return samples;
}

/** The dark modules as runs [column, row, length] along each row, quiet zone included in the columns. */
export function darkRuns(grid: ModuleGrid): [number, number, number][] {
  const runs: [number, number, number][] = [];
  for (let row = 0; row < grid.rows; row++) {
    for (let column = 0; column < grid.columns; column++) {
      if (!grid.dark(column, row)) continue;
      let end = column;
      while (end + 1 < grid.columns && grid.dark(end + 1, row)) end++;
      runs.push([column, row, end - column + 1]);
      column = end;
    }
  }
  return runs;
}
