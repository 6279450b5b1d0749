// The whole road through the real launcher in each browser users open it in: Debian's Chromium
// driven by Playwright, and Debian's Firefox ESR driven by puppeteer over WebDriver BiDi. One
// table of flows, run in both.
import { expect, type Page, test } from "@playwright/test";
import puppeteer, { type Browser as FirefoxBrowser, type Page as FirefoxPage } from "puppeteer-core";
import { readBarcodes } from "../extract/testing/barcodeReader";
import { fourA6SheetPdf, quarterSheetLabelPdf } from "../extract/testing/carrierPdfs";
import { vectorLabelPdf } from "../extract/testing/testPdfs";
import { type RunningLauncher, startLauncher } from "./launcher";
import {
  click, dialogContains, dropFiles, noticeIs, ours, printedPixels, printedStyle, prints, printsReach, type RoadPage, until, watchPrints,
} from "./road";

type BrowserName = "chromium" | "firefox";
type Flow = (page: RoadPage, url: string, browser: BrowserName) => Promise<void>;

const pdf = (name: string, bytes: Uint8Array) => ({ name, bytes, type: "application/pdf" });
const values = (list: { text: string }[]) => list.map((b) => b.text).sort();

const flows: [string, Flow][] = [
  ["the start page: folder watching offered only where the browser can pick folders", async (page, url, browser) => {
    await page.goto(url);
    await until(page, () => document.querySelectorAll("button").length, (n) => n >= 2);
    const watch = await page.evaluate(() => {
      const button = [...document.querySelectorAll("button")].find((b) => b.textContent === "Watch Downloads folder")!;
      return { disabled: button.disabled, note: document.body.textContent!.includes("Folder watching needs Chrome or Edge. Drag and drop still works everywhere.") };
    }, undefined);
    expect(watch).toEqual(browser === "firefox" ? { disabled: true, note: true } : { disabled: false, note: false });
  }],
  ["the sample through the prompt and the review to one 4 × 6 inch page", async (page, url) => {
    await page.goto(url);
    await click(page, "Try sample label");
    await dialogContains(page, "Ready to print");
    await click(page, "Review");
    await dialogContains(page, "792 × 612 pt (Letter)");
    await dialogContains(page, "Embedded label image");
    await click(page, "Print label");
    await printsReach(page, 1);
    await noticeIs(page, "Print dialog opened");
    const { width, height } = await printedPixels(page);
    expect([width, height]).toEqual([812, 1218]); // the 203 dpi printer's dots
    expect(await printedStyle(page)).toContain("@page{size:4in 6in;margin:0}");
    await until(page, () => document.querySelectorAll("iframe").length, (n) => n === 0);
    expect(await prints(page)).toBe(1);
  }],
  ["a carrier's label in the quarter of an A4 sheet: its barcodes scan from the printed 203 dpi dots", async (page, url) => {
    const fixture = await quarterSheetLabelPdf();
    await page.goto(url);
    await dropFiles(page, [pdf("parcel-label.pdf", fixture.bytes)]);
    await dialogContains(page, "parcel-label.pdf");
    await click(page, "Review");
    await dialogContains(page, "595 × 842 pt (A4)");
    await dialogContains(page, "Page render + whitespace crop");
    await click(page, "Print label");
    await printsReach(page, 1);
    const { data, width, height } = await printedPixels(page);
    expect([width, height]).toEqual([812, 1218]);
    expect(values(readBarcodes(data, width, height))).toEqual(values(fixture.barcodes));
  }],
  ["a sheet of four labels: one page each, in reading order, each scanning at 203 dpi", async (page, url) => {
    const fixture = await fourA6SheetPdf();
    await page.goto(url);
    await dropFiles(page, [pdf("four-labels.pdf", fixture.bytes)]);
    await dialogContains(page, "4 labels on this sheet · each prints on its own page");
    await click(page, "Print now");
    await printsReach(page, 1);
    expect(await printedStyle(page)).toContain("img+img{break-before:page}");
    for (const [index, code] of fixture.barcodes.entries()) {
      const { data, width, height } = await printedPixels(page, index);
      expect(values(readBarcodes(data, width, height))).toEqual([code.text]);
    }
  }],
  ["three PDFs dropped at once, one refused with its reason, each in its turn", async (page, url) => {
    await page.goto(url);
    const sample = new Uint8Array(await (await fetch(`${url}sample-label.pdf`)).arrayBuffer());
    await dropFiles(page, [
      pdf("first.pdf", sample),
      { name: "notes.pdf", bytes: new TextEncoder().encode("not a pdf at all"), type: "" },
      pdf("a4-vector.pdf", await vectorLabelPdf()),
    ]);
    await dialogContains(page, "first.pdf");
    await click(page, "Print now");
    await noticeIs(page, "notes.pdf: Invalid PDF structure.");
    await dialogContains(page, "a4-vector.pdf");
    await click(page, "Cancel — leave file alone");
    await until(page, () => document.body.textContent!.includes("Left file alone · waiting for the next label"), Boolean);
    expect(await prints(page)).toBe(1);
  }],
];

let launcher: RunningLauncher;
let consoleMessages: string[];

test.describe("in Chromium", () => {
  test.beforeEach(async ({ page }) => {
    launcher = await startLauncher();
    consoleMessages = [];
    page.on("pageerror", (error) => consoleMessages.push(`uncaught: ${error.message}`));
    page.on("console", (m) => ours(m.text(), m.location().url, launcher.url) && consoleMessages.push(`${m.type()}: ${m.text()}`));
    await page.addInitScript(watchPrints);
  });
  test.afterEach(async () => {
    expect(consoleMessages).toEqual([]);
    expect(await launcher.stop()).toBe(0);
  });
  for (const [title, flow] of flows) test(title, ({ page }: { page: Page }) => flow(page, launcher.url, "chromium"));
});

test.describe("in Firefox", () => {
  let firefox: FirefoxBrowser;
  let page: FirefoxPage;
  test.beforeAll(async () => {
    firefox = await puppeteer.launch({ browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true });
  });
  test.afterAll(() => firefox.close());
  // puppeteer types evaluate's argument through its handle types; for the plain values the flows pass, it is the same call.
  const road = (): RoadPage => ({ goto: (url) => page.goto(url), evaluate: (fn, arg) => page.evaluate(fn as never, arg as never) });
  test.beforeEach(async () => {
    launcher = await startLauncher();
    consoleMessages = [];
    page = await firefox.newPage();
    page.on("pageerror", (error) => consoleMessages.push(`uncaught: ${(error as Error).message}`));
    page.on("console", (m) => ours(m.text(), m.location().url ?? "", launcher.url) && consoleMessages.push(`${m.type()}: ${m.text()}`));
    await page.evaluateOnNewDocument(watchPrints);
  });
  test.afterEach(async () => {
    await page.close();
    expect(consoleMessages).toEqual([]);
    expect(await launcher.stop()).toBe(0);
  });
  for (const [title, flow] of flows) test(title, () => flow(road(), launcher.url, "firefox"));
});
