// Small page renders drawn in memory for the block search's tests: white RGBA rasters at 144
// pixels per inch with filled rectangles, bars, module grids and lines of "text".
import type { ModuleGrid } from "./barcodes";
import type { Picture } from "./pictures";

export const testPxPerInch = 144;

export class SheetRaster {
  readonly data: Uint8ClampedArray;

  constructor(readonly width: number, readonly height: number) {
    this.data = new Uint8ClampedArray(width * height * 4).fill(255);
  }

  fill(x: number, y: number, w: number, h: number, grey = 0): this {
    for (let row = Math.max(0, y); row < Math.min(this.height, y + h); row++) {
      for (let column = Math.max(0, x); column < Math.min(this.width, x + w); column++) {
        this.data.fill(grey, (row * this.width + column) * 4, (row * this.width + column) * 4 + 3);
      }
    }
    return this;
  }

  /** `count` bars `bar` pixels wide with `gap` between them, `tall` pixels tall; on their side when `turned`. */
  bars(x: number, y: number, count: number, tall: number, { bar = 2, gap = 2, turned = false } = {}): this {
    for (let i = 0; i < count; i++) {
      const at = i * (bar + gap);
      if (turned) this.fill(x, y + at, tall, bar);
      else this.fill(x + at, y, bar, tall);
    }
    return this;
  }

  /** A square of `modules` × `modules` modules of `size` pixels, dark or light by a fixed scramble. */
  matrix(x: number, y: number, modules: number, size: number): this {
    for (let r = 0; r < modules; r++) {
      for (let c = 0; c < modules; c++) if (((r * 7 + c * 13 + r * c) * 2654435761) >>> 31) this.fill(x + c * size, y + r * size, size, size);
    }
    return this;
  }

  /**
   * A Data Matrix-like square of `modules` modules of `size` pixels (fractional sizes land on
   * pixels as a render's would): a solid edge on the left and at the bottom, alternating modules
   * along the top and right, and scrambled modules inside.
   */
  finderMatrix(x: number, y: number, modules: number, size: number): this {
    const module = (c: number, r: number) => {
      const [left, top] = [Math.round(x + c * size), Math.round(y + r * size)];
      this.fill(left, top, Math.round(x + (c + 1) * size) - left, Math.round(y + (r + 1) * size) - top);
    };
    for (let r = 0; r < modules; r++) {
      for (let c = 0; c < modules; c++) {
        const edge = c === 0 || r === modules - 1 ? true : r === 0 ? c % 2 === 0 : c === modules - 1 ? r % 2 === 0 : undefined;
        if (edge ?? ((r * 7 + c * 13 + r * c) * 2654435761) >>> 31) module(c, r);
      }
    }
    return this;
  }

  /** A real symbol's modules, `size` pixels each (fractional sizes land on pixels as a render's would), its quiet zone at (x, y). */
  code(x: number, y: number, grid: ModuleGrid, size: number): this {
    for (let r = 0; r < grid.rows; r++) {
      for (let c = 0; c < grid.columns; c++) {
        if (!grid.dark(c, r)) continue;
        const [left, top] = [Math.round(x + c * size), Math.round(y + r * size)];
        this.fill(left, top, Math.round(x + (c + 1) * size) - left, Math.round(y + (r + 1) * size) - top);
      }
    }
    return this;
  }

  /** An opaque picture scaled to `w` × `h` pixels, each pixel taking its nearest sample. */
  picture(x: number, y: number, w: number, h: number, p: Picture): this {
    for (let row = 0; row < h; row++) {
      for (let column = 0; column < w; column++) {
        const i = (Math.floor((row * p.height) / h) * p.width + Math.floor((column * p.width) / w)) * p.channels;
        const rgb = p.channels === 1 ? [p.data[i], p.data[i], p.data[i]] : [p.data[i], p.data[i + 1], p.data[i + 2]];
        this.data.set(rgb, ((y + row) * this.width + x + column) * 4);
      }
    }
    return this;
  }

  /**
   * A stacked code of `m`-pixel modules, `rows` rows 3 modules tall: a start pattern (a bar 8
   * modules wide, then three of 1), `columns` columns of scrambled modules, a closing bar;
   * mirrored left to right when `mirrored`, as the symbol upside down reads along a line.
   */
  stacked(x: number, y: number, columns: number, rows: number, { m = 2, mirrored = false } = {}): this {
    const width = (17 + columns * 17 + 2) * m;
    const bar = (at: number, w: number, top: number, h: number) => this.fill(mirrored ? x + width - at - w : x + at, top, w, h);
    const height = rows * 3 * m;
    [[0, 8], [9, 1], [11, 1], [13, 1]].forEach(([at, w]) => bar(at * m, w * m, y, height));
    for (let r = 0; r < rows; r++) {
      for (let c = 0; c < columns * 17; c++) if (((r * 11 + c * 5 + r * c) * 2654435761) >>> 31) bar((17 + c) * m, m, y + r * 3 * m, 3 * m);
    }
    bar((17 + columns * 17) * m, 2 * m, y, height);
    return this;
  }

  /** The raster turned a quarter: its rows become columns. */
  turned(): SheetRaster {
    const out = new SheetRaster(this.height, this.width);
    for (let y = 0; y < this.height; y++) {
      for (let x = 0; x < this.width; x++) out.data.set(this.data.subarray((y * this.width + x) * 4, (y * this.width + x) * 4 + 4), (x * this.height + y) * 4);
    }
    return out;
  }

  /**
   * Lines of "words": short dark runs `size` pixels tall, a line every 1.5 × size pixels. Each
   * line's first run has a width of its own, as lines of text begin with letters of their own.
   */
  text(x: number, y: number, width: number, lines: number, size = 12): this {
    for (let line = 0; line < lines; line++) {
      const top = y + Math.round(line * size * 1.5);
      for (let at = 0; at + 4 <= width; at += 7 + ((at * 31 + line * 17) % 23)) this.fill(x + at, top, Math.min(4 + ((at + 3 * line) % 9), width - at), size);
    }
    return this;
  }

  /** A ring of `stroke` pixels whose outer edge has radius `r` round (cx, cy), as a large letter O. */
  ring(cx: number, cy: number, r: number, stroke: number): this {
    for (let y = -r; y <= r; y++) {
      const outer = Math.round(Math.sqrt(r * r - y * y));
      const inner = Math.abs(y) < r - stroke ? Math.round(Math.sqrt((r - stroke) ** 2 - y * y)) : 0;
      if (!inner) this.fill(cx - outer, cy + y, 2 * outer, 1);
      else this.fill(cx - outer, cy + y, outer - inner, 1).fill(cx + inner, cy + y, outer - inner, 1);
    }
    return this;
  }

  /** A frame of `line` pixels around a w × h rectangle. */
  frame(x: number, y: number, w: number, h: number, line = 2): this {
    return this.fill(x, y, w, line).fill(x, y + h - line, w, line).fill(x, y, line, h).fill(x + w - line, y, line, h);
  }

  /**
   * A box of dashed cut lines round a w × h rectangle: dashes `dash` pixels long, `gap` apart,
   * `line` thick; `shortBy` pixels of the bottom line left out at its left end.
   */
  dashedBox(x: number, y: number, w: number, h: number, { dash = 8, gap = 6, line = 1, shortBy = 0 } = {}): this {
    for (let at = 0; at < w; at += dash + gap) {
      const length = Math.min(dash, w - at);
      this.fill(x + at, y, length, line);
      if (at >= shortBy) this.fill(x + at, y + h - line, length, line);
    }
    for (let at = 0; at < h; at += dash + gap) {
      const length = Math.min(dash, h - at);
      this.fill(x, y + at, line, length).fill(x + w - line, y + at, line, length);
    }
    return this;
  }

  /** A label at 144 dpi: `width` × `height` pixels, framed, with text and a linear code. */
  label(x: number, y: number, width = 560, height = 840, { code = true, framed = true } = {}): this {
    if (framed) this.frame(x, y, width, height);
    this.text(x + 20, y + 30, width - 60, 6);
    if (code) this.bars(x + 30, y + height - 260, 40, 160);
    return this;
  }
}
