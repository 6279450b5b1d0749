// Labels printed for real: the app in a headful browser prints through the system dialog's silent
// path to a CUPS queue that uses CUPS's own Zebra ZPL label-printer driver, and the barcodes are
// read from the dots the driver writes, at 203 and at 300 dpi.
import { writeFileSync } from "node:fs";
import { expect, test } from "@playwright/test";
import { chromium, type Browser, type Page } from "playwright";
import puppeteer, { type Browser as FirefoxBrowser } from "puppeteer-core";
import type { PrinterDpi } from "../shared/types";
import type { Barcode } from "../extract/testing/barcodes";
import { readBarcodes } from "../extract/testing/barcodeReader";
import {
  type CarrierPdf, fourA6SheetPdf, halfPageLabelWithReceiptPdf, rasterLabelPdf, scaledFourUpLetterPdf, thinCodeLabelPdf,
  volumeLabelSheetPdf,
} from "../extract/testing/carrierPdfs";
import { graphicRgba, type ZplGraphic, zplGraphics } from "../extract/testing/zpl";
import { chromiumArgs } from "../vitest.config";
import { dotsPng } from "./dotsPng";
import { type RunningLauncher, startLauncher } from "./launcher";
import { type LabelPrinter, queueName, startLabelPrinter } from "./printer";
import { choosePrinterDpi, click, dialogContains, dropFiles, type RoadPage } from "./road";

test.describe.configure({ timeout: 180_000 });

const values = (list: Barcode[]) => list.map((b) => `${b.symbology} ${b.text}`).sort();

/** The sample's codes are mock-ups; it is checked for its page alone. */
async function sample(): Promise<CarrierPdf> {
  const { readFileSync } = await import("node:fs");
  return { bytes: readFileSync(new URL("../public/sample-label.pdf", import.meta.url)), barcodes: [], inkBox: [0, 0] };
}

const fixtures: [string, () => Promise<CarrierPdf>][] = [
  ["a full-page raster label with grey anti-aliased edges", rasterLabelPdf],
  ["a sheet of 18 labels with small QR codes", volumeLabelSheetPdf],
  ["a Code 128 with 0.25 mm modules", thinCodeLabelPdf],
  ["four A6 labels on one sheet", fourA6SheetPdf],
  ["four labels at 0.7 of their size on one sheet", scaledFourUpLetterPdf],
  ["a 7.5 × 5 inch label above a receipt", halfPageLabelWithReceiptPdf],
  ["the sample", sample],
];

/** Codes read from each page the driver printed, and the pages' sizes. */
const readPages = (graphics: ZplGraphic[]) => graphics.map((g) => values(readBarcodes(graphicRgba(g), g.width, g.height)));

/** The box of black dots of a page: left, top, right, bottom. */
function inkBox({ width, height, dots }: ZplGraphic): [number, number, number, number] {
  let [left, top, right, bottom] = [width, height, -1, -1];
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      if (!dots[y * width + x]) continue;
      [left, top, right, bottom] = [Math.min(left, x), Math.min(top, y), Math.max(right, x), Math.max(bottom, y)];
    }
  }
  return [left, top, right, bottom];
}

/** Drops the file with the resolution chosen and prints it from the prompt; the driver's pages. */
async function printThroughDriver(printer: LabelPrinter, page: RoadPage, url: string, dpi: PrinterDpi, fixture: CarrierPdf) {
  await page.goto(url);
  // Chosen as a user chooses it: the page keeps it in its storage and in the cookie every run reads.
  await choosePrinterDpi(page, dpi);
  await dropFiles(page, [{ name: "label.pdf", bytes: fixture.bytes, type: "application/pdf" }]);
  await dialogContains(page, "Ready to print");
  return zplGraphics(await printer.nextJob(dpi, () => click(page, "Print now")));
}

async function expectPrinted(graphics: ZplGraphic[], dpi: PrinterDpi, fixture: CarrierPdf) {
  const labels = fixture.labels ?? [fixture];
  expect(graphics.map((g) => g.height), "one graphic per label, the stock's full length").toEqual(labels.map(() => 6 * dpi));
  const read = readPages(graphics);
  const expected = labels.map((label) => values(label.barcodes));
  // A page whose codes do not read goes into the report as a picture of its dots; with
  // PRINTED_PAGES=1 every page does, to be looked at.
  if (JSON.stringify(read) !== JSON.stringify(expected) || process.env.PRINTED_PAGES === "1") {
    for (const [page, graphic] of graphics.entries()) {
      const path = test.info().outputPath(`page-${page + 1}-${dpi}dpi.png`);
      writeFileSync(path, await dotsPng(graphic));
      await test.info().attach(`page ${page + 1} at ${dpi} dpi`, { path, contentType: "image/png" });
    }
  }
  expect(read, "codes read from the driver's dots").toEqual(expected);
  for (const graphic of graphics) {
    // The label is fitted to the stock: its ink reaches across nearly all of one side of 4 × 6 inches.
    const [left, top, right, bottom] = inkBox(graphic);
    const filled = Math.max((right - left + 1) / (4 * dpi), (bottom - top + 1) / (6 * dpi));
    expect(filled, "share of the stock the label fills").toBeGreaterThan(0.9);
  }
}

let launcher: RunningLauncher;
let printer: LabelPrinter;
test.beforeAll(async () => {
  [launcher, printer] = await Promise.all([startLauncher(), startLabelPrinter()]);
});
test.afterAll(async () => {
  await launcher?.stop();
  await printer?.stop();
});

/** Headful Chromium printing at once to the default queue, made `dpi`'s before it starts (it keeps the destination it found). */
async function chromiumFor(dpi: PrinterDpi): Promise<{ browser: Browser; page: Page }> {
  printer.useQueue(dpi);
  const browser = await chromium.launch({
    headless: false,
    executablePath: "/usr/bin/chromium",
    args: [...chromiumArgs, "--kiosk-printing"],
    env: { ...process.env, ...printer.env },
  });
  return { browser, page: await browser.newPage() };
}

for (const dpi of [203, 300] as const) {
  test.describe(`in Chromium at ${dpi} dpi`, () => {
    let browser: Browser;
    let page: Page;
    test.beforeAll(async () => ({ browser, page } = await chromiumFor(dpi)));
    test.afterAll(async () => browser?.close());

    for (const [name, make] of fixtures) {
      test(`${name}: every code reads from the driver's dots`, async () => {
        const fixture = await make();
        await expectPrinted(await printThroughDriver(printer, page, launcher.url, dpi, fixture), dpi, fixture);
      });
    }
  });
}

test.describe("in Chromium, the print image before", () => {
  let browser: Browser;
  let page: Page;
  test.beforeAll(async () => ({ browser, page } = await chromiumFor(203)));
  test.afterAll(async () => browser?.close());

  test("the grey 1200 × 1800 label image printed before loses codes at 203 dpi", async () => {
    // The former print document: the finished label raster, smoothed onto the page.
    const lost: string[] = [];
    for (const make of [rasterLabelPdf, volumeLabelSheetPdf, thinCodeLabelPdf]) {
      const fixture = await make();
      await page.goto(launcher.url);
      await dropFiles(page, [{ name: "label.pdf", bytes: fixture.bytes, type: "application/pdf" }]);
      await dialogContains(page, "Ready to print");
      const zpl = await printer.nextJob(203, () => page.evaluate(() => {
        const preview = document.querySelector<HTMLImageElement>('[role="dialog"] img')!.src;
        const frame = document.createElement("iframe");
        document.body.append(frame);
        frame.contentDocument!.write(
          "<!doctype html><html><head><style>@page{size:4in 6in;margin:0}html,body{margin:0;padding:0;width:4in;height:6in}" +
            `img{display:block;width:4in;height:6in;object-fit:contain}</style></head><body><img src="${preview}"></body></html>`,
        );
        frame.contentDocument!.close();
        return new Promise<void>((done) => setTimeout(() => (frame.contentWindow!.print(), done()), 500));
      }));
      const [read] = readPages(zplGraphics(zpl));
      lost.push(...values(fixture.barcodes).filter((code) => !read.includes(code)));
    }
    expect(lost.length, `codes lost: ${lost.join("; ")}`).toBeGreaterThan(0);
  });
});

test.describe("in Firefox", () => {
  let browser: FirefoxBrowser;
  test.beforeAll(async () => {
    printer.useQueue(203);
    // Silent printing on the queue's 4 × 6 inch paper (its PPD name) without margins; Firefox keeps paper per printer.
    const paper = (dpi: PrinterDpi) => {
      const prefix = `print.printer_${queueName(dpi)}.`;
      return {
        [`${prefix}print_paper_id`]: "w288h432", [`${prefix}print_paper_width`]: "4.00", [`${prefix}print_paper_height`]: "6.00", [`${prefix}print_paper_size_unit`]: 0,
        [`${prefix}print_margin_top`]: "0", [`${prefix}print_margin_bottom`]: "0", [`${prefix}print_margin_left`]: "0", [`${prefix}print_margin_right`]: "0",
        [`${prefix}print_unwriteable_margin_top_twips`]: 0, [`${prefix}print_unwriteable_margin_bottom_twips`]: 0,
        [`${prefix}print_unwriteable_margin_left_twips`]: 0, [`${prefix}print_unwriteable_margin_right_twips`]: 0,
        [`${prefix}print_headerleft`]: "", [`${prefix}print_headercenter`]: "", [`${prefix}print_headerright`]: "",
        [`${prefix}print_footerleft`]: "", [`${prefix}print_footercenter`]: "", [`${prefix}print_footerright`]: "",
        [`${prefix}print_scaling`]: "1.0", [`${prefix}print_shrink_to_fit`]: false,
      };
    };
    browser = await puppeteer.launch({
      browser: "firefox",
      executablePath: "/usr/bin/firefox-esr",
      headless: false,
      env: { ...process.env, ...printer.env } as Record<string, string>,
      extraPrefsFirefox: {
        "print.always_print_silent": true, "print.show_print_progress": false, "print.print_printer": queueName(203), ...paper(203),
      },
    });
  });
  test.afterAll(async () => browser?.close());

  for (const [name, make] of fixtures.slice(0, 3)) {
    test(`${name}: every code reads from the 203 dpi driver's dots`, async () => {
      const fixture = await make();
      const page = await browser.newPage();
      try {
        const road: RoadPage = { goto: (url) => page.goto(url), evaluate: (fn, arg) => page.evaluate(fn as never, arg as never) };
        await expectPrinted(await printThroughDriver(printer, road, launcher.url, 203, fixture), 203, fixture);
      } finally {
        await page.close();
      }
    });
  }
});
