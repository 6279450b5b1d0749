import { describe, expect, it } from "vitest";
import { findCodeSeeds } from "./barcodeInk";
import { findInkBounds, type InkBounds } from "./inkBounds";
import { cellSize, darkAt, inkMap } from "./inkMap";
import { findLabelBlocks, searchBudget } from "./labelBlocks";
import { moduleGrid } from "../testing/barcodes";
import { logoPicture } from "../testing/pictures";
import { pixelReader } from "../testing/pixelReader";
import { SheetRaster, testPxPerInch } from "../testing/sheetRaster";

const mapOf = (sheet: SheetRaster) => inkMap(sheet.data, sheet.width, sheet.height);
const all = (sheet: SheetRaster): InkBounds => ({
  left: 0, top: 0, right: Math.ceil(sheet.width / cellSize) - 1, bottom: Math.ceil(sheet.height / cellSize) - 1,
});

describe("inkMap", () => {
  it.each<[string, (s: SheetRaster) => SheetRaster]>([
    ["nothing", (s) => s],
    ["one pixel away from cell edges", (s) => s.fill(37, 53, 1, 1)],
    ["a faint grey at 244 and paper at 245", (s) => s.fill(5, 6, 3, 3, 245).fill(90, 70, 1, 2, 244)],
    ["ink touching every edge", (s) => s.fill(0, 10, 1, 1).fill(101, 0, 1, 1).fill(40, 81, 2, 1).fill(60, 40, 1, 1)],
    ["a label's worth of text and bars", (s) => s.text(9, 11, 80, 4, 5).bars(13, 50, 20, 25)],
  ])("finds the exact bounds of the whitespace crop: %s", (_, draw) => {
    const sheet = draw(new SheetRaster(102, 82));
    const map = mapOf(sheet);
    expect(map.pixelBounds(all(sheet))).toEqual(findInkBounds(pixelReader(sheet.data, sheet.width).read, sheet.width, sheet.height));
  });

  it("counts a translucent pixel as ink only when visible, and dark only when darker than half grey and not a colour", () => {
    const sheet = new SheetRaster(8, 4);
    sheet.data.set([0, 0, 0, 10], 0); // invisible
    sheet.data.set([0, 0, 0, 100], 4); // visible, composited lighter than half
    sheet.data.set([0, 0, 0, 200], 8); // visible and dark
    sheet.data.set([40, 90, 200, 255], 12); // a dark blue
    sheet.data.set([20, 30, 60, 255], 16); // a blue nearly black
    const map = mapOf(sheet);
    expect(map.rowInk(0, 0, 1)).toBe(4);
    expect([0, 1, 2, 3, 4].map((i) => darkAt(map.dark, i))).toEqual([0, 0, 1, 0, 1]);
  });
});

describe("inkMap given the resolution", () => {
  // Dashes 8 px long, 8 px apart, 1 px thick, as a cut line at 144 dpi.
  const dashed = (s: SheetRaster, x: number, y: number, length: number, upright = false, grey = 0) => {
    for (let at = 0; at + 8 <= length; at += 16) s.fill(upright ? x : x + at, upright ? y + at : y, upright ? 1 : 8, upright ? 8 : 1, grey);
    return s;
  };
  it.each<[string, (s: SheetRaster) => SheetRaster, boolean]>([
    ["a level dashed line: left out", (s) => dashed(s, 20, 100, 200), false],
    ["an upright dashed line: left out", (s) => dashed(s, 100, 20, 200, true), false],
    ["dashes two pixels thick: left out", (s) => dashed(dashed(s, 20, 100, 200), 20, 101, 200), false],
    ["a thin line drawn across two rows of pixels, two rows of grey: left out", (s) => dashed(dashed(s, 20, 100, 200, false, 150), 20, 101, 200, false, 150), false],
    ["five dashes: kept", (s) => dashed(s, 20, 100, 72), true],
    ["dots 3 px long and 2 px apart, no cell between them blank: left out", (s) => {
      for (let x = 20; x < 220; x += 5) s.fill(x, 100, 3, 1);
      return s;
    }, false],
    ["dashes across four rows, two solid between two faint: left out", (s) => {
      for (let x = 20; x < 220; x += 14) s.fill(x, 99, 7, 1, 160).fill(x, 100, 7, 2).fill(x, 102, 7, 1, 160);
      return s;
    }, false],
    ["dashes whose last one is cut short where the line ends: left out", (s) => dashed(s, 20, 100, 200).fill(228, 100, 3, 1), false],
    ["a rule whose edge steps up a row and back every 7 px, as a scan turned back leaves it: kept", (s) => {
      s.fill(20, 100, 200, 3);
      for (let x = 20; x < 220; x += 14) s.fill(x, 99, 7, 1);
      return s;
    }, true],
    ["a solid rule: kept", (s) => s.fill(20, 100, 200, 1), true],
    ["lines of text: kept", (s) => s.text(20, 20, 200, 3, 8), true],
  ])("%s", (_, draw, kept) => {
    const sheet = draw(new SheetRaster(240, 240));
    const left = inkMap(sheet.data, sheet.width, sheet.height, testPxPerInch).tighten(all(sheet));
    expect(left).toEqual(kept ? mapOf(sheet).tighten(all(sheet)) : undefined);
  });

  it("leaves the gutter between two framed boxes blank when a dashed line runs down it, 4 px from each frame", () => {
    const sheet = dashed(new SheetRaster(240, 240).frame(10, 10, 100, 200, 3).frame(118, 10, 100, 200, 3), 114, 14, 190, true);
    const map = inkMap(sheet.data, sheet.width, sheet.height, testPxPerInch);
    expect(map.columnInk(28, 0, 59)).toBe(0);
  });
});

describe("findCodeSeeds", () => {
  const whole = (sheet: SheetRaster) => findCodeSeeds(mapOf(sheet), testPxPerInch).total > 0;
  it.each<[string, (s: SheetRaster) => SheetRaster, boolean]>([
    ["a linear code of 2-pixel bars: yes", (s) => s.bars(20, 20, 30, 80), true],
    ["the same code on its side: yes", (s) => s.bars(20, 20, 30, 80, { turned: true }), true],
    ["bars with 1-pixel gaps: yes", (s) => s.bars(20, 20, 30, 80, { bar: 2, gap: 1 }), true],
    ["a matrix code of 5-pixel modules: yes", (s) => s.matrix(30, 30, 24, 5), true],
    // Half an inch across: every window inside it has its solid edge or the blank round it on a side.
    ["a Data Matrix of 16 modules of 4.4 pixels, its solid edge on a window's edge: yes", (s) => s.finderMatrix(60, 100, 16, 4.4), true],
    ["the same, placed 10 pixels further on each way: yes", (s) => s.finderMatrix(70, 110, 16, 4.4), true],
    ["a Data Matrix of 14 modules of 4.4 pixels: yes", (s) => s.finderMatrix(60, 100, 14, 4.4), true],
    ["a stacked code of 2-pixel modules, 8 rows: yes", (s) => s.stacked(10, 20, 3, 8), true],
    ["the same code upside down: yes", (s) => s.stacked(10, 20, 3, 8, { mirrored: true }), true],
    ["the same code on its side: yes", (s) => s.stacked(10, 20, 3, 8, { mirrored: true }).turned(), true],
    ["a stacked code of 3-pixel modules: yes", (s) => s.stacked(10, 20, 2, 6, { m: 3 }), true],
    ["a thick bar beside three thin rules spaced wide: no", (s) => s.fill(20, 20, 16, 80).bars(42, 20, 3, 80, { gap: 8 }), false],
    ["19 bars: no, too few", (s) => s.bars(20, 20, 19, 80), false],
    ["bars shorter than a sixth of an inch: no", (s) => s.bars(20, 20, 30, 20), false],
    ["lines of text: no", (s) => s.text(10, 10, 200, 12), false],
    ["lines of large text: no", (s) => s.text(10, 10, 200, 6, 24), false],
    ["a frame and rules: no", (s) => s.frame(5, 5, 200, 200, 3).fill(5, 80, 200, 2).fill(5, 120, 200, 2), false],
    ["a solid box: no", (s) => s.fill(30, 30, 120, 120), false],
  ])("%s", (_, draw, expected) => {
    expect(whole(draw(new SheetRaster(240, 240)))).toBe(expected);
  });
});

describe("findCodeSeeds on codes printed large", () => {
  /** A Code 128 of `module`-pixel modules, its bars 60 pixels tall, on its side when `turned`. */
  const code128 = (s: SheetRaster, module: number, turned = false) => {
    const grid = moduleGrid({ symbology: "code128", text: "1Z999AA10123456784" });
    for (let c = 0; c < grid.columns; c++) {
      const [at, width] = [10 + Math.round(c * module), Math.round((c + 1) * module) - Math.round(c * module)];
      if (grid.dark(c, 0)) s.fill(turned ? 10 : at, turned ? at : 10, turned ? 60 : width, turned ? width : 60);
    }
    return s;
  };
  /** `count` strokes of one width with gaps of 14–26 pixels between them, as a line of letters a third of an inch tall. */
  const strokes = (s: SheetRaster, count: number, width: number) => {
    for (let i = 0, at = 10; i < count; i++, at += width + 14 + ((i * 7) % 13)) s.fill(at, 10, width, 48);
    return s;
  };
  it.each<[string, (s: SheetRaster) => SheetRaster, boolean]>([
    ["a Code 128 of 3-pixel modules: yes", (s) => code128(s, 3), true],
    ["a Code 128 of 4.8-pixel modules (2.4 points, as a measured label's): yes", (s) => code128(s, 4.8), true],
    ["the same on its side: yes", (s) => code128(s, 4.8, true), true],
    ["a Code 128 of 6-pixel modules: yes", (s) => code128(s, 6), true],
    ["30 strokes alike 6 pixels wide, 14–26 pixels apart: no", (s) => strokes(s, 30, 6), false],
    ["30 strokes alike 4 pixels wide: no", (s) => strokes(s, 30, 4), false],
    ["three lines of text a third of an inch tall: no", (s) => s.text(10, 10, 1100, 3, 48), false],
  ])("%s", (_, draw, expected) => {
    expect(findCodeSeeds(mapOf(draw(new SheetRaster(1200, 1200))), testPxPerInch).total > 0).toBe(expected);
  });
});

describe("findCodeSeeds on real symbols and logos", () => {
  const seen = (draw: (s: SheetRaster) => SheetRaster) => {
    const sheet = draw(new SheetRaster(200, 200));
    return findCodeSeeds(mapOf(sheet), testPxPerInch).total > 0;
  };
  // Every placement on the window grid, which repeats every quarter of a third of an inch (12 px).
  const placements = Array.from({ length: 36 }, (_, k) => [30 + (k % 6) * 2, 30 + Math.floor(k / 6) * 2]);

  it.each<[string, "qrcode" | "datamatrix", string, number]>([
    // 2-point modules at 144 dpi: version 1 QR codes 0.58 inch across, each with a whole row of light modules.
    ["a QR code of 21 modules of 4 pixels", "qrcode", "28509736-XXX", 4],
    ["another QR code of 21 modules of 4 pixels", "qrcode", "30885439-XXXXXXXXXXXX", 4],
    ["a Data Matrix of 10 modules of 4.4 pixels, 0.31 inch across", "datamatrix", "130-", 4.4],
    ["a Data Matrix of 12 modules of 4 pixels", "datamatrix", "27717835-", 4],
    ["a Data Matrix of 16 modules of 4.4 pixels", "datamatrix", "158512-XXXXXX", 4.4],
  ])("sees %s wherever it lies", (_, symbology, text, size) => {
    const grid = moduleGrid({ symbology, text });
    expect(placements.filter(([x, y]) => !seen((s) => s.code(x, y, grid, size)))).toEqual([]);
  });

  it.each<[string, number, number]>([
    ["SHOP", 202, 101],
    ["STORE", 202, 101],
    ["STORE", 260, 130],
    ["MARKET", 260, 130],
  ])("sees no code in a logo of light letters on a dark field: %s, %i × %i px", (word, w, h) => {
    const logo = logoPicture(280, 140, word, [40, 90, 200], [255, 255, 255]);
    expect(placements.filter(([x, y]) => seen((s) => s.picture(x - 20, y - 20, w, h, logo)))).toEqual([]);
  });

  // Every line across large letters changes between dark and light as often as across a code's
  // modules, but a letter is one piece round a hole or two, and two set over each other a few more.
  it.each<[string, (s: SheetRaster, x: number, y: number) => SheetRaster]>([
    ["two letters O 0.4 inch tall set over each other", (s, x, y) => s.ring(x + 40, y + 40, 30, 6).ring(x + 70, y + 50, 30, 6)],
    ["two letters O 0.35 inch tall set over each other", (s, x, y) => s.ring(x + 40, y + 40, 26, 5).ring(x + 66, y + 50, 26, 5)],
    ["two bold letters O 0.55 inch tall set over each other", (s, x, y) => s.ring(x + 40, y + 40, 40, 8).ring(x + 80, y + 50, 40, 8)],
  ])("sees no code in %s", (_, draw) => {
    expect(placements.filter(([x, y]) => seen((s) => draw(s, x, y)))).toEqual([]);
  });

  // Within a window of the logo's field and the text beside it, every line holds dark and light.
  it("sees no code where a coloured logo meets the large text set right beside it", () => {
    const logo = logoPicture(280, 140, "SHOP", [40, 90, 200], [255, 255, 255]);
    const sheet = (x: number, y: number) => (s: SheetRaster) => s.picture(x - 30, y - 20, 120, 60, logo).text(x + 90, y - 20, 100, 4, 14);
    expect(placements.filter(([x, y]) => seen(sheet(x, y)))).toEqual([]);
  });
});

describe("findLabelBlocks", () => {
  const shopLogo = logoPicture(280, 140, "SHOP", [40, 90, 200], [255, 255, 255]);
  // Sheets at 144 dpi, A4 landscape or portrait; a label 560 × 840 px is 3.9 × 5.8 inches.
  const search = (sheet: SheetRaster, budget?: number) => {
    const map = inkMap(sheet.data, sheet.width, sheet.height, testPxPerInch);
    const codes = findCodeSeeds(map, testPxPerInch);
    return { map, found: findLabelBlocks({ map, cellsPerInch: testPxPerInch / cellSize, codes, budget }, map.tighten(all(sheet))!) };
  };
  const labels = (sheet: SheetRaster) => {
    const { map, found } = search(sheet);
    return found.labels.map((cells) => {
      const { left, top } = map.pixelBounds(cells)!;
      return [left, top];
    });
  };

  it.each<[string, () => SheetRaster, number[][]]>([
    ["a label alone", () => new SheetRaster(1191, 1684).label(40, 40), [[40, 40]]],
    ["a label with a packing slip below", () => new SheetRaster(1191, 1684).label(40, 40).text(40, 960, 1000, 20), [[40, 40]]],
    ["instructions beside the label, a dashed cut line along it, close by",
      () => {
        const s = new SheetRaster(1584, 1224).text(40, 100, 600, 25).label(900, 200);
        for (let y = 200; y < 1040; y += 20) s.fill(860, y, 2, 10);
        return s;
      }, [[900, 200]]],
    ["four labels on a sheet, in reading order", () =>
      new SheetRaster(1684, 1191).label(30, 30, 820, 560).label(870, 30, 780, 560).label(30, 610, 820, 560).label(870, 610, 780, 560),
      [[30, 30], [870, 30], [30, 610], [870, 610]]],
    ["unframed labels whose inner blank band is nearly as wide as the gutter between them", () => {
      const s = new SheetRaster(1684, 1191);
      // Text down to 84 px, 74 px of nothing, bars and text down to 470 px; 90 px to the next row.
      for (const [x, y] of [[30, 30], [870, 30], [30, 590], [870, 590]]) s.text(x, y, 700, 5).bars(x + 20, y + 158, 60, 260).text(x, y + 440, 400, 2);
      return s;
    }, [[30, 30], [870, 30], [30, 590], [870, 590]]],
    ["a label whose inner blank band is wider than the gutter to the slip below", () =>
      new SheetRaster(1191, 1684).text(40, 40, 500, 8).bars(60, 300, 50, 300).text(40, 640, 500, 8).text(40, 900, 1000, 10),
      [[40, 40]]],
    ["a label-sized block of text without a barcode", () => new SheetRaster(1191, 1684).text(40, 40, 520, 50).text(700, 40, 300, 4), []],
    ["a sheet of small labels with codes", () => {
      const s = new SheetRaster(1191, 1684);
      for (let r = 0; r < 6; r++) for (let c = 0; c < 3; c++) s.frame(40 + c * 380, 40 + r * 264, 360, 250).matrix(200 + c * 380, 90 + r * 264, 24, 5);
      return s;
    }, []],
    ["one block larger than any label", () => new SheetRaster(1684, 1191).label(30, 30, 1600, 1100), []],
    ["four labels at two thirds of A6 in a grid on Letter", () =>
      new SheetRaster(1224, 1584).label(60, 60, 389, 547).label(640, 60, 389, 547).label(60, 760, 389, 547).label(640, 760, 389, 547),
      [[60, 60], [640, 60], [60, 760], [640, 760]]],
    ["an unframed label in two coded parts, its inner blank band a little wider than the gaps inside them, instructions beside: one label", () =>
      // The band is 52 px; the gap inside the lower part 43 px, the gutter to the instructions 60 px.
      new SheetRaster(1584, 1224).text(60, 60, 540, 5).matrix(60, 175, 60, 5).bars(300, 175, 60, 300)
        .text(60, 527, 540, 2).bars(100, 600, 60, 230).text(660, 60, 500, 15),
      [[60, 60]]],
    ["an unframed label holding a solid dark block between its codes, beside a framed label: two labels, the block no frame", () =>
      new SheetRaster(1684, 1191).label(40, 40, 500, 400).text(700, 40, 560, 4).bars(720, 120, 60, 200).fill(1100, 360, 130, 45)
        .bars(720, 450, 60, 200).text(700, 690, 560, 8),
      [[40, 40], [700, 40]]],
    ["a small unframed label of three coded columns 0.17 inch from a framed label: two labels, the frame its edge", () =>
      new SheetRaster(1224, 1584).matrix(60, 760, 24, 5).bars(210, 700, 30, 260).bars(360, 700, 30, 260).label(505, 640, 560, 840),
      [[60, 700], [505, 640]]],
    ["an unframed label whose two halves each hold a code, one half too small to be a label: one label", () =>
      new SheetRaster(1191, 1684).text(40, 40, 500, 6).matrix(360, 40, 30, 5).bars(60, 200, 40, 180)
        .text(40, 480, 500, 3).bars(60, 540, 50, 100).text(40, 660, 300, 2),
      [[40, 40]]],
    ["two unframed coded blocks stacked, each a label's size, together A6-sized: two labels", () =>
      new SheetRaster(1191, 1684).text(40, 40, 500, 6).matrix(360, 40, 30, 5).bars(60, 200, 40, 180)
        .text(40, 480, 500, 3).bars(60, 540, 50, 180).text(40, 740, 300, 2),
      [[40, 40], [40, 480]]],
    ["two unframed labels side by side, their codes further below their addresses than the labels stand apart, a framed label below: three labels", () =>
      new SheetRaster(1224, 1584).text(60, 60, 300, 4).matrix(60, 480, 16, 5).bars(60, 580, 40, 60)
        .text(520, 60, 500, 4).bars(520, 600, 60, 50).label(60, 900, 560, 600),
      [[60, 60], [520, 60], [60, 900]]],
    ["an unframed label whose last code column stands 0.4 inch beside the rest, as tall, and 0.55 inch from instructions at its top: one label", () =>
      new SheetRaster(1584, 1224).text(60, 60, 600, 6).bars(80, 200, 60, 240).bars(718, 60, 30, 380).text(918, 60, 500, 8),
      [[60, 60]]],
    ["an unframed label in three parts, its code part 0.2 inch under the middle part and 0.53 inch above wider text, a logo beside its top: one label", () =>
      new SheetRaster(1224, 1584).text(60, 60, 520, 8).bars(80, 260, 120, 140).text(60, 450, 520, 4)
        .text(140, 545, 300, 1).bars(100, 575, 100, 140).picture(830, 50, 200, 90, shopLogo).text(50, 792, 900, 10),
      [[60, 60]]],
    ["an unframed label whose last column, a text line and a code, stands 0.2 inch beside the rest and 0.7 inch from instructions at its top: one label", () =>
      new SheetRaster(1584, 1224).text(60, 60, 600, 6).bars(80, 200, 60, 240).text(690, 100, 20, 15).bars(730, 80, 25, 360)
        .text(930, 60, 500, 8),
      [[60, 60]]],
    ["an unframed label whose last code sits a hair below another, instructions far below: the code stays with its label", () =>
      new SheetRaster(1191, 1684).text(40, 40, 500, 4).matrix(60, 400, 24, 5).bars(60, 560, 60, 100).bars(60, 675, 50, 60)
        .text(40, 975, 600, 19),
      [[40, 40]]],
    ["an unframed label whose stacked codes stand 0.14 inch apart across a gutter of the whole sheet, instructions far below: the codes stay together", () =>
      new SheetRaster(1224, 1584).label(60, 60, 420, 480).text(560, 60, 450, 4).matrix(560, 420, 24, 5)
        .bars(560, 560, 50, 80).text(60, 900, 500, 8),
      [[60, 60], [560, 60]]],
    ["an unframed label whose PDF417 stands 0.24 inch under its QR code, across a gutter of the whole sheet, a receipt beside and instructions below: the codes stay together", () =>
      new SheetRaster(1224, 1584).text(60, 60, 350, 4).matrix(60, 420, 24, 5).stacked(60, 574, 3, 7)
        .frame(480, 60, 380, 480).text(500, 90, 300, 12).text(40, 680, 1000, 9),
      [[60, 60]]],
    ["an unframed label beside a framed one, its code below the framed label's bottom, a framed label below both: three labels", () =>
      new SheetRaster(1224, 1584).label(60, 60, 420, 480).text(560, 60, 450, 4).bars(560, 700, 50, 80).label(60, 900, 560, 600),
      [[60, 60], [560, 60], [60, 900]]],
    ["two small unframed labels side by side, one's ink short of 2 × 3 inches, together label-sized: two labels", () =>
      new SheetRaster(1224, 1584).text(60, 60, 300, 4).bars(60, 470, 40, 70).text(497, 60, 120, 4).matrix(800, 250, 24, 5),
      [[60, 60], [497, 60]]],
    ["two small labels from one template side by side, together label-sized: two labels", () =>
      new SheetRaster(1191, 1684).label(60, 60, 380, 540).label(480, 60, 380, 540), [[60, 60], [480, 60]]],
    ["two small framed coded labels unlike in size, together label-sized: two labels", () =>
      new SheetRaster(1224, 1584).label(60, 60, 389, 547).label(640, 60, 300, 440), [[60, 60], [640, 60]]],
    ["a small framed label beside an unframed one 0.1 inch away, together label-sized: two labels", () =>
      new SheetRaster(1224, 1584).label(60, 60, 330, 580).label(404, 60, 360, 580, { framed: false }), [[60, 60], [424, 90]]],
    ["two framed labels a hair short of 2 × 3 inches side by side, a 4 × 6 label below: three labels", () =>
      new SheetRaster(1684, 1191).label(40, 40, 286, 428).label(384, 40, 286, 428).label(40, 540, 864, 576),
      [[40, 40], [384, 40], [40, 540]]],
    ["an unframed small label, its ink about 1.9 × 2.7 inches, beside a 4 × 6 label: two labels", () =>
      new SheetRaster(1684, 1191).label(40, 40).label(700, 40, 330, 520, { framed: false }), [[40, 40], [720, 70]]],
    ["an unframed turned label, its codes by the dashed line to an unframed 4 × 6 label: no label reaches across the line", () => {
      const s = new SheetRaster(1684, 1191).text(60, 60, 200, 12).matrix(660, 90, 24, 5).bars(790, 90, 22, 310)
        .text(940, 60, 300, 1, 14).text(940, 90, 320, 3).bars(960, 700, 50, 180);
      for (let y = 40; y < 414; y += 16) s.fill(900, y, 1, 8);
      return s;
    }, [[60, 60], [940, 60]]],
    ["a small unframed label beside a framed one, a ruled table 3 inches below: the table's first row joins neither", () => {
      const s = new SheetRaster(1224, 1584).text(60, 60, 100, 10).matrix(300, 90, 24, 5).bars(420, 60, 20, 260).label(620, 56, 500, 300);
      for (let r = 0; r < 10; r++) s.text(60, 770 + r * 40, 300, 1).fill(60, 800 + r * 40, 900, 1);
      return s;
    }, [[60, 60], [620, 56]]],
    ["two unframed labels parted by an upright dashed line, their codes far below their text, a turned label close below: three labels", () => {
      // Each label's blank band inside (220 px) is wider than the gap to the row below (100 px).
      const s = new SheetRaster(1191, 1684).text(60, 60, 300, 4).bars(70, 330, 40, 160).matrix(70, 510, 20, 4)
        .text(400, 60, 300, 4).bars(410, 420, 40, 160)
        .text(60, 690, 100, 14).bars(400, 700, 40, 280).text(40, 1100, 1000, 12);
      for (let y = 46; y < 640; y += 16) s.fill(386, y, 1, 8);
      return s;
    }, [[60, 60], [400, 60], [60, 690]]],
    ["a turned unframed label under a level dashed line, its text and codes 6 inches apart, a logo on the line's rows: the text stays with its codes", () => {
      // The logo's top lies on the line's rows: the line is no upright cut line between the text and the codes.
      const s = new SheetRaster(1684, 1191).label(40, 40, 864, 500).fill(40, 560, 200, 100)
        .text(300, 600, 100, 16).bars(1250, 640, 40, 280);
      for (let x = 260; x < 1600; x += 16) s.fill(x, 560, 8, 1);
      return s;
    }, [[40, 40], [300, 600]]],
    ["an unframed 2 × 3 inch label, its ink 1.6 × 2.5 inches, by a dashed line beside a 4 × 6 label", () => {
      const s = new SheetRaster(1684, 1191).label(40, 40).text(680, 60, 230, 3).bars(680, 330, 40, 90);
      for (let y = 40; y < 480; y += 16) s.fill(640, y, 1, 8);
      return s;
    }, [[40, 40], [680, 60]]],
    ["a 7.5 × 5 inch label above a cut line, instructions and a receipt", () => {
      const s = new SheetRaster(1224, 1584).label(72, 40, 1080, 720).text(72, 900, 1000, 8).frame(72, 1150, 600, 300).text(100, 1180, 500, 6);
      for (let x = 40; x < 1180; x += 20) s.fill(x, 800, 10, 2);
      return s;
    }, [[72, 40]]],
    ["an express label and its copy, both coded, each larger than a label but no larger than half the sheet", () =>
      new SheetRaster(1684, 1191).label(30, 30, 760, 1110).label(870, 30, 760, 1110), [[30, 30], [870, 30]]],
    ["four labels two by two of unequal heights, the rows far apart", () =>
      new SheetRaster(1224, 1584).label(60, 60, 500, 700).label(640, 60, 500, 560).label(60, 1000, 500, 480).label(640, 1000, 500, 520),
      [[60, 60], [640, 60], [60, 1000], [640, 1000]]],
    ["a 4 × 6 inch label and a smaller box label side by side, both turned", () =>
      new SheetRaster(1584, 1224).label(40, 60, 864, 576).label(960, 60, 560, 400), [[40, 60], [960, 60]]],
    ["four framed labels touching, parted only by dashed cut lines", () => {
      const s = new SheetRaster(1191, 1684);
      for (const [x, y] of [[0, 0], [596, 0], [0, 842], [596, 842]]) s.label(x + 14, y + 14, 568, 814);
      for (let i = 0; i < 1684; i += 16) s.fill(595, i, 2, 8);
      for (let i = 0; i < 1191; i += 16) s.fill(i, 841, 8, 2);
      return s;
    }, [[14, 14], [610, 14], [14, 856], [610, 856]]],
    ["two unframed labels touching, parted only by a dashed line, together the size of a 4 × 6 label", () => {
      const s = new SheetRaster(1191, 1684).label(40, 40, 380, 640, { framed: false }).label(440, 40, 380, 640, { framed: false });
      for (let i = 40; i < 680; i += 16) s.fill(430, i, 1, 8);
      return s;
    }, [[60, 70], [460, 70]]],
    ["a small framed label, its ink short of 2 × 3 inches, above a 4 × 6 label, parted by a dashed line", () => {
      const s = new SheetRaster(1191, 1684).label(40, 40, 340, 420).label(40, 492, 850, 570);
      for (let i = 46; i < 884; i += 16) s.fill(i, 476, 8, 1);
      return s;
    }, [[40, 40], [40, 492]]],
    ["an unframed 4 × 6 label beside an unframed small one, its ink 1.7 inches wide, together no stock size: two labels", () =>
      new SheetRaster(1191, 1684).label(70, 70, 560, 800, { framed: false })
        .text(700, 100, 250, 4).matrix(700, 500, 16, 5).bars(700, 620, 30, 80),
      [[90, 100], [700, 100]]],
    ["an unframed label, its codes 4 inches under its address, a logo beside and below the codes: the codes stay with the address", () =>
      new SheetRaster(1224, 1584).text(520, 80, 500, 4).bars(520, 700, 40, 150).picture(40, 1100, 200, 90, shopLogo),
      [[520, 80]]],
    ["an unframed label beside a turned one whose address lines stand 0.05 inch apart: no label ends between the lines", () => {
      const s = new SheetRaster(1684, 1191).text(72, 72, 432, 4).matrix(80, 630, 20, 4).bars(1064, 244, 40, 74, { turned: true });
      // The turned label's heading, then three lines of its address, each a column of words.
      for (const [x, w] of [[582, 22], [614, 14], [636, 14], [658, 14]]) for (let y = 72; y < 500; y += 34) s.fill(x, y, w, 26);
      return s;
    }, [[72, 72], [582, 72]]],
    ["an unframed turned label, its codes 3 inches from its text, a framed receipt right beside the codes: the receipt joins no label", () =>
      new SheetRaster(1584, 1224).text(80, 420, 100, 15).bars(590, 440, 24, 230).stacked(716, 440, 3, 12)
        .frame(900, 400, 380, 490).text(920, 430, 320, 14),
      [[80, 420]]],
    ["three copies of one waybill stacked on Letter", () =>
      new SheetRaster(1224, 1584).label(40, 40, 1140, 470).label(40, 560, 1140, 470).label(40, 1080, 1140, 470),
      [[40, 40], [40, 560], [40, 1080]]],
    ["28 stamps with matrix codes in groups of 12, 12 and 4", () => {
      const s = new SheetRaster(1191, 1684);
      for (let r = 0; r < 7; r++) {
        const y = 60 + r * 180 + Math.floor(r / 3) * 50;
        for (let c = 0; c < 4; c++) s.frame(60 + c * 216, y, 194, 158).matrix(75 + c * 216, y + 20, 16, 5).text(165 + c * 216, y + 20, 80, 4);
      }
      return s;
    }, []],
  ])("%s", (_, draw, expected) => {
    expect(labels(draw())).toEqual(expected);
  });

  it("takes a framed label under a cut line alone, not with the uncoded text beside it", () => {
    const s = new SheetRaster(1684, 1191).label(60, 60, 864, 500).label(60, 620, 420, 500).text(520, 660, 120, 12);
    for (let x = 60; x < 700; x += 16) s.fill(x, 600, 8, 1);
    const { map, found } = search(s);
    expect(found.labels.map((cells) => map.pixelBounds(cells))).toEqual([
      { left: 60, top: 60, right: 923, bottom: 559 },
      { left: 60, top: 620, right: 479, bottom: 1119 },
    ]);
  });

  it.each<[string, () => SheetRaster, string]>([
    ["a page of text without a code", () => new SheetRaster(1191, 1684).text(40, 40, 1000, 40), "no codes"],
    ["a coded block larger than half the sheet", () => new SheetRaster(1684, 1191).label(30, 30, 1600, 1100), "no label"],
    ["a label and a small code standing apart from it", () => new SheetRaster(1191, 1684).label(40, 40).matrix(900, 1400, 24, 5),
      "codes outside labels"],
    ["a sheet of small coded labels", () => {
      const s = new SheetRaster(1191, 1684);
      for (let r = 0; r < 6; r++) for (let c = 0; c < 3; c++) s.frame(40 + c * 380, 40 + r * 264, 360, 250).matrix(200 + c * 380, 90 + r * 264, 24, 5);
      return s;
    }, "many items"],
  ])("prints whole, saying why: %s", (_, draw, reason) => {
    expect(search(draw()).found).toEqual({ labels: [], whole: reason });
  });

  // A4, forty rows of small text each under a thin rule, a linear code top right and a matrix code
  // lower right: every rule and row is a gutter, which once made the search's work grow exponentially.
  const invoice = (rows: number) => {
    const s = new SheetRaster(1191, 1684).bars(800, 60, 60, 120).matrix(900, 1400, 25, 6);
    const pitch = Math.floor(1100 / rows);
    for (let r = 0; r < rows; r++) s.text(60, 260 + r * pitch, 700, 1, Math.max(2, pitch - 12)).fill(60, 260 + r * pitch + pitch - 4, 1000, 1);
    return s;
  };

  it.each([40, 200])("reads an invoice of %d ruled rows to its outcome within its budget: whole, no stretch of its rows is a label", (rows) => {
    const { found } = search(invoice(rows));
    expect(found.labels).toEqual([]);
    expect(found.whole).not.toBe("too busy");
  });

  it("prints a sheet whole when the work allowed runs out", () => {
    expect(search(invoice(40), 50).found).toEqual({ labels: [], whole: "too busy" });
    expect(searchBudget).toBeGreaterThan(1000);
  });
});
