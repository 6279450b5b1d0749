// Pictures that fixtures embed as images: a carrier logo, a translucent watermark and a scanned
// label, painted sample by sample so that every run gives the same bytes.
import { glyphCell, glyphHeight, glyphWidth } from "../../../tools/bitmapFont.mjs";
import { type Barcode, barcodeSamples, moduleGrid } from "./barcodes";

export interface Picture {
  width: number;
  height: number;
  channels: 1 | 3;
  data: Uint8Array;
  /** 8-bit opacity, painted as the image's soft mask. */
  alpha?: Uint8Array;
}

type Colour = number | [number, number, number];

function picture(width: number, height: number, channels: 1 | 3, background: Colour): Picture {
  const data = new Uint8Array(width * height * channels);
  const p: Picture = { width, height, channels, data };
  paint(p, 0, 0, width, height, background);
  return p;
}

function paint(p: Picture, x: number, y: number, w: number, h: number, colour: Colour) {
  const value = typeof colour === "number" ? [colour, colour, colour] : colour;
  for (let row = Math.max(0, y); row < Math.min(p.height, y + h); row++) {
    for (let column = Math.max(0, x); column < Math.min(p.width, x + w); column++) {
      for (let c = 0; c < p.channels; c++) p.data[(row * p.width + column) * p.channels + c] = value[c];
    }
  }
}

/** Capitals of the 5 × 7 font, each cell `cell` samples square, one blank cell between letters. */
function letters(p: Picture, text: string, x: number, y: number, cell: number, colour: Colour) {
  [...text].forEach((char, index) => {
    for (let row = 0; row < glyphHeight; row++) {
      for (let column = 0; column < glyphWidth; column++) {
        if (glyphCell(char, column, row)) paint(p, x + (index * (glyphWidth + 1) + column) * cell, y + row * cell, cell, cell, colour);
      }
    }
  });
}

const textWidth = (text: string, cell: number) => (text.length * (glyphWidth + 1) - 1) * cell;

function blit(p: Picture, samples: Uint8Array, x: number, y: number, w: number, h: number) {
  for (let row = 0; row < h; row++) {
    for (let column = 0; column < w; column++) paint(p, x + column, y + row, 1, 1, samples[row * w + column]);
  }
}

/** A carrier's word mark: `word` on a coloured field, the size of a logo a label embeds. */
export function logoPicture(width: number, height: number, word: string, field: Colour, ink: Colour): Picture {
  const channels = typeof field === "number" ? 1 : 3;
  const p = picture(width, height, channels, field);
  const cell = Math.floor(Math.min((width * 0.8) / textWidth(word, 1), (height * 0.6) / glyphHeight));
  letters(p, word, Math.round((width - textWidth(word, cell)) / 2), Math.round((height - glyphHeight * cell) / 2), cell, ink);
  paint(p, 0, height - Math.round(height / 12), width, Math.round(height / 12), ink);
  return p;
}

/** "SAMPLE" across the picture at 45°, mid grey at 35 % opacity elsewhere fully transparent. */
export function watermarkPicture(width = 653, height = 628): Picture {
  const word = "SAMPLE";
  const cell = 16;
  const p = picture(width, height, 3, [150, 150, 150]);
  const alpha = new Uint8Array(width * height);
  const tw = textWidth(word, 1);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      // Turn the sample back by 45° around the centre and look it up in the word's cells.
      const dx = x - width / 2;
      const dy = y - height / 2;
      const u = Math.floor(((dx - dy) * Math.SQRT1_2) / cell + tw / 2);
      const v = Math.floor(((dx + dy) * Math.SQRT1_2) / cell + glyphHeight / 2);
      const glyph = Math.floor(u / (glyphWidth + 1));
      const ink = u >= 0 && v >= 0 && v < glyphHeight && glyph < word.length && glyphCell(word[glyph], u % (glyphWidth + 1), v);
      if (ink) alpha[y * width + x] = 90;
    }
  }
  return { ...p, alpha };
}

/**
 * A label as a scanner sees it: grey paper speckle, a frame, address lines and a Code 128
 * symbol two samples per module, 565 × 787 samples (a 4 × 6 inch label scanned at about 140 dpi).
 */
export function scannedLabelPicture(barcode: Barcode, width = 565, height = 787): Picture {
  const p = picture(width, height, 1, 255);
  paint(p, 24, 24, width - 48, 5, 0);
  paint(p, 24, height - 29, width - 48, 5, 0);
  paint(p, 24, 24, 5, height - 48, 0);
  paint(p, width - 29, 24, 5, height - 48, 0);
  letters(p, "FROM: ONLINE SHOP", 50, 50, 3, 0);
  letters(p, "12 MARKET ROW, LEEDS", 50, 80, 3, 0);
  paint(p, 29, 120, width - 58, 3, 0);
  letters(p, "SHIP TO:", 50, 145, 3, 0);
  letters(p, "J. EXAMPLE", 50, 180, 5, 0);
  letters(p, "7 ORCHARD LANE", 50, 230, 4, 0);
  letters(p, "BRISTOL BS1 4DJ", 50, 270, 4, 0);
  paint(p, 29, 330, width - 58, 3, 0);
  const barWidth = 2 * moduleGrid(barcode).columns;
  blit(p, barcodeSamples(barcode, barWidth, 160), Math.round((width - barWidth) / 2), 380, barWidth, 160);
  letters(p, barcode.text, Math.round((width - textWidth(barcode.text, 3)) / 2), 560, 3, 0);
  // Scanner noise: paper between 247 and 255, ink up to 40.
  let seed = 0x1d872b41;
  for (let i = 0; i < p.data.length; i++) {
    seed = (seed * 1103515245 + 12345) >>> 0;
    const noise = seed >>> 29; // 0–7
    p.data[i] = p.data[i] > 127 ? 255 - noise - (noise > 5 ? 1 : 0) : noise * 5;
  }
  return p;
}

/**
 * A symbol drawn at `module` samples a module, a fractional size, with its top left corner at
 * (x, y): each sample as dark as the share of it the dark modules cover, the grey edges label
 * software's anti-aliasing leaves. A linear code's bars are `barHeight` tall.
 */
function antialiasedSymbol(p: Picture, barcode: Barcode, x: number, y: number, module: number, barHeight?: number) {
  const grid = moduleGrid(barcode);
  const rowHeight = grid.rows === 1 ? barHeight ?? module : module;
  const cover = (from: number, to: number, dark: (i: number) => boolean) => {
    let ink = 0;
    for (let i = Math.floor(from); i < Math.ceil(to); i++) if (dark(i)) ink += Math.min(to, i + 1) - Math.max(from, i);
    return ink;
  };
  const width = Math.ceil(grid.columns * module);
  const height = Math.ceil(grid.rows * rowHeight);
  for (let sy = 0; sy < height; sy++) {
    for (let sx = 0; sx < width; sx++) {
      // The sample's share of dark area, over the module cells it overlaps.
      let ink = 0;
      const [c0, c1] = [sx / module, (sx + 1) / module];
      const [r0, r1] = [sy / rowHeight, (sy + 1) / rowHeight];
      for (let r = Math.floor(r0); r < Math.ceil(r1); r++) {
        const rowShare = Math.min(r1, r + 1) - Math.max(r0, r);
        ink += rowShare * cover(c0, c1, (c) => c < grid.columns && r < grid.rows && grid.dark(c, r));
      }
      ink /= (c1 - c0) * (r1 - r0);
      paint(p, x + sx, y + sy, 1, 1, Math.round(255 * (1 - ink)));
    }
  }
}

/** A whole 4 × 6 inch label as one 300 dpi grey raster with anti-aliased codes of fine modules. */
export function rasterLabelPicture(tracking: Barcode, routing: Barcode, data: Barcode): Picture {
  const p = picture(1200, 1800, 1, 255);
  paint(p, 30, 30, 1140, 6, 0);
  paint(p, 30, 1764, 1140, 6, 0);
  paint(p, 30, 30, 6, 1740, 0);
  paint(p, 1164, 30, 6, 1740, 0);
  letters(p, "GROUND", 70, 70, 12, 0);
  letters(p, "SHIP TO:", 70, 200, 5, 0);
  letters(p, "ALEX SAMPLE", 70, 250, 8, 0);
  letters(p, "24 HARBOUR ROAD", 70, 330, 8, 0);
  paint(p, 36, 430, 1128, 4, 0);
  antialiasedSymbol(p, data, 70, 470, 3.3);
  antialiasedSymbol(p, routing, 600, 470, 5.5);
  paint(p, 36, 900, 1128, 4, 0);
  antialiasedSymbol(p, tracking, 90, 960, 3.3, 380);
  letters(p, tracking.text, 120, 1370, 5, 0);
  return p;
}

/**
 * A whole A4 sheet scanned at 200 dpi, 1654 × 2339 samples: a framed 6 × 4 inch label in the top
 * half with a Code 128 symbol and a matrix code, a dashed cut line across the middle, then lines
 * of instructions and a framed receipt without codes. Scanner noise as in `scannedLabelPicture`.
 * The label's frame spans samples 100 to 1299 across and 100 to 899 down.
 */
export function scannedSheetPicture(tracking: Barcode, routing: Barcode): Picture {
  const p = picture(1654, 2339, 1, 255);
  const frame = (x: number, y: number, w: number, h: number, line: number) => {
    paint(p, x, y, w, line, 0);
    paint(p, x, y + h - line, w, line, 0);
    paint(p, x, y, line, h, 0);
    paint(p, x + w - line, y, line, h, 0);
  };
  frame(100, 100, 1200, 800, 6);
  letters(p, "PRIORITY", 140, 140, 8, 0);
  letters(p, "SHIP TO: ALEX SAMPLE", 140, 230, 4, 0);
  letters(p, "24 HARBOUR ROAD, OAKLAND CA 94607", 140, 275, 4, 0);
  paint(p, 106, 340, 1188, 4, 0);
  const barWidth = 3 * moduleGrid(tracking).columns;
  blit(p, barcodeSamples(tracking, barWidth, 220), 140, 400, barWidth, 220);
  letters(p, tracking.text, 160, 650, 4, 0);
  const side = 7 * moduleGrid(routing).columns;
  blit(p, barcodeSamples(routing, side, side), 1260 - side, 400, side, side);
  for (let x = 60; x < 1594; x += 40) paint(p, x, 1170, 20, 3, 0);
  ["CUT ALONG THE DASHED LINE.", "TAPE THE LABEL FLAT ON THE BOX.", "KEEP THE RECEIPT BELOW."].forEach((line, i) =>
    letters(p, line, 100, 1260 + i * 70, 5, 0));
  frame(100, 1550, 1000, 500, 4);
  letters(p, "CUSTOMER RECEIPT", 140, 1590, 6, 0);
  ["TRACKING 1Z 999 AA1 0123 4567 84", "SERVICE: GROUND", "PAID: 12.40 USD"].forEach((line, i) =>
    letters(p, line, 140, 1700 + i * 60, 4, 0));
  let seed = 0x2f6b1c05;
  for (let i = 0; i < p.data.length; i++) {
    seed = (seed * 1103515245 + 12345) >>> 0;
    const noise = seed >>> 29;
    p.data[i] = p.data[i] > 127 ? 255 - noise - (noise > 5 ? 1 : 0) : noise * 5;
  }
  return p;
}
