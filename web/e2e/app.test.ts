// The whole road through the real launcher: from a dropped or chosen PDF to the print call.
import { readFileSync } from "node:fs";
import { expect, type Page, test } from "@playwright/test";
import { readBarcodes } from "../extract/testing/barcodeReader";
import { fourA6SheetPdf, quarterSheetLabelPdf } from "../extract/testing/carrierPdfs";
import { thermalDots, thermalPrint } from "../extract/testing/thermalPrint";
import { imagesPdf, labelAt, vectorLabelPdf } from "../extract/testing/testPdfs";
import { type RunningLauncher, startLauncher } from "./launcher";

// The README's pictures are taken along the way, but only by `npm run screenshots`, so that a test
// run leaves the tree as it found it.
const screenshotsDir = process.env.PARCELOT_SCREENSHOTS;
const screenshot = async (page: Page, name: string) => {
  if (screenshotsDir) await page.screenshot({ path: `${screenshotsDir}/${name}.png` });
};
const sample = readFileSync(new URL("../public/sample-label.pdf", import.meta.url));

let launcher: RunningLauncher;
let pageErrors: string[];
let consoleMessages: string[];

test.beforeEach(async ({ page }) => {
  launcher = await startLauncher();
  pageErrors = [];
  consoleMessages = [];
  page.on("pageerror", (error) => pageErrors.push(error.message));
  // Our code writes nothing to the console. Allowed: the browser's own note that it could not
  // reach the web-font service, and PDF.js's warnings (its "Warning: …" lines, or its worker's).
  page.on("console", (message) => {
    const where = message.location().url;
    const fontService = message.text().startsWith("Failed to load resource") && !where.startsWith(launcher.url);
    const pdfEngine = message.text().startsWith("Warning:") || where.includes("/assets/pdf.worker.min-");
    if (!fontService && !pdfEngine) consoleMessages.push(`${message.type()}: ${message.text()}`);
  });
  // Counts print calls of the print frames, which headless Chromium answers at once, and keeps
  // the last printed document and its images.
  await page.addInitScript(() => {
    const counted = window as unknown as { prints: number; printedImages?: string[]; printedDocument?: string };
    counted.prints = 0;
    new MutationObserver(() => {
      for (const frame of document.querySelectorAll("iframe")) {
        const w = frame.contentWindow as (Window & { wrapped?: boolean }) | null;
        if (w && !w.wrapped) {
          w.wrapped = true;
          w.print = () => {
            counted.prints++;
            counted.printedImages = [...w.document.images].map((image) => image.src);
            counted.printedDocument = w.document.documentElement.outerHTML;
          };
        }
      }
    }).observe(document, { childList: true, subtree: true });
  });
});

test.afterEach(async () => {
  expect(pageErrors).toEqual([]);
  expect(consoleMessages).toEqual([]);
  expect(await launcher.stop()).toBe(0);
});

const prints = (page: Page) => page.evaluate(() => (window as unknown as { prints: number }).prints);
const dialog = (page: Page) => page.getByRole("dialog");
const notice = (page: Page) => page.getByRole("status");
const settle = (page: Page) => page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished)));

async function dropFiles(page: Page, files: { name: string; bytes: Uint8Array; type: string }[]) {
  const payload = files.map((f) => ({ name: f.name, type: f.type, data: Buffer.from(f.bytes).toString("base64") }));
  await page.evaluate((list) => {
    const data = new DataTransfer();
    for (const f of list) data.items.add(new File([Uint8Array.from(atob(f.data), (c) => c.charCodeAt(0))], f.name, { type: f.type }));
    document.querySelector("label")!.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));
  }, payload);
}

test("the sample label from the button to the print call", async ({ page }) => {
  await page.setViewportSize({ width: 1100, height: 900 });
  await page.goto(launcher.url);
  await settle(page);
  await screenshot(page, "idle");

  await page.getByRole("button", { name: "Try sample label" }).click();
  await expect(dialog(page)).toContainText("Ready to print");
  await expect(dialog(page)).toContainText("sample-label.pdf");
  const preview = dialog(page).getByRole("img", { name: "Cropped 4 by 6 label preview" });
  await expect.poll(() => preview.evaluate((img: HTMLImageElement) => [img.naturalWidth, img.naturalHeight])).toEqual([1200, 1800]);
  await settle(page);
  await screenshot(page, "prompt");

  await page.getByRole("button", { name: "Review" }).click();
  await expect(dialog(page)).toContainText("792 × 612 pt (Letter)");
  await expect(dialog(page)).toContainText("Embedded label image");
  await settle(page);
  await screenshot(page, "review");

  await page.getByRole("button", { name: "Print label" }).click();
  await expect(page.locator("iframe")).toHaveCount(1);
  await expect.poll(() => prints(page)).toBe(1);
  await expect(notice(page)).toHaveText("Print dialog opened");
  await expect(page.locator("iframe")).toHaveCount(0);
  expect(await prints(page)).toBe(1);
  await expect(dialog(page)).toHaveCount(0);
});

// RGBA pixels of an image the last print call printed.
async function printedPixels(page: Page, index = 0): Promise<{ data: Uint8Array; width: number; height: number }> {
  const { base64, width, height } = await page.evaluate(async (index) => {
    const image = new Image();
    image.src = (window as unknown as { printedImages: string[] }).printedImages[index];
    await image.decode();
    const canvas = document.createElement("canvas");
    [canvas.width, canvas.height] = [image.naturalWidth, image.naturalHeight];
    const context = canvas.getContext("2d")!;
    context.drawImage(image, 0, 0);
    const bytes = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { base64: btoa(text), width: canvas.width, height: canvas.height };
  }, index);
  return { data: Buffer.from(base64, "base64"), width, height };
}

test("a carrier's vector label in the quarter of an A4 sheet prints with barcodes that scan", async ({ page }) => {
  const fixture = await quarterSheetLabelPdf();
  await page.goto(launcher.url);
  await dropFiles(page, [{ name: "parcel-label.pdf", bytes: fixture.bytes, type: "application/pdf" }]);
  await expect(dialog(page)).toContainText("parcel-label.pdf");
  await page.getByRole("button", { name: "Review" }).click();
  await expect(dialog(page)).toContainText("595 × 842 pt (A4)");
  await expect(dialog(page)).toContainText("Page render + whitespace crop");
  await page.getByRole("button", { name: "Print label" }).click();
  await expect.poll(() => prints(page)).toBe(1);
  await expect(notice(page)).toHaveText("Print dialog opened");

  const { data, width, height } = await printedPixels(page);
  expect([width, height]).toEqual([1200, 1800]);
  const byText = (list: { text: string }[]) => list.map((b) => b.text).sort();
  expect(byText(readBarcodes(data, width, height))).toEqual(byText(fixture.barcodes));
});

test("a sheet of four labels prints as four 4 × 6 inch pages whose barcodes scan at 203 dpi", async ({ page, browser }) => {
  const fixture = await fourA6SheetPdf();
  await page.goto(launcher.url);
  await dropFiles(page, [{ name: "four-labels.pdf", bytes: fixture.bytes, type: "application/pdf" }]);
  await expect(dialog(page)).toContainText("4 labels on this sheet · each prints on its own page");
  await page.getByRole("button", { name: "Print now" }).click();
  await expect.poll(() => prints(page)).toBe(1);

  // The printed document, as Chromium prints it: four pages of 288 × 432 pt.
  const html = await page.evaluate(() => (window as unknown as { printedDocument: string }).printedDocument);
  const paper = await browser.newPage();
  await paper.setContent(`<!doctype html>${html}`);
  await paper.locator("img").evaluateAll((images: HTMLImageElement[]) => Promise.all(images.map((img) => img.decode())));
  const pdf = (await paper.pdf({ preferCSSPageSize: true, printBackground: true })).toString("latin1");
  await paper.close();
  expect(pdf.match(/\/MediaBox\s*\[\s*0\s+0\s+288\s+432\s*\]/g)).toHaveLength(4);
  expect(pdf.match(/\/Type\s*\/Page\b/g)).toHaveLength(4);

  // Each page holds one label, in the sheet's reading order, and its barcode scans as printed at 203 dpi.
  for (const [index, code] of fixture.barcodes.entries()) {
    const { data, width, height } = await printedPixels(page, index);
    const dots = thermalPrint(data, width, height);
    expect(readBarcodes(dots, thermalDots.width, thermalDots.height).map((b) => b.text)).toEqual([code.text]);
  }
});

test("three dropped PDFs, one refused, each in its turn", async ({ page }) => {
  await page.goto(launcher.url);
  await dropFiles(page, [
    { name: "first.pdf", bytes: sample, type: "application/pdf" },
    { name: "notes.pdf", bytes: new TextEncoder().encode("not a pdf at all"), type: "" },
    { name: "a4-vector.pdf", bytes: await vectorLabelPdf(), type: "application/pdf" },
  ]);
  await expect(dialog(page)).toContainText("first.pdf");
  await page.getByRole("button", { name: "Print now" }).click();
  await expect(notice(page)).toHaveText("notes.pdf: Invalid PDF structure.");
  await expect(dialog(page)).toContainText("a4-vector.pdf");
  await page.getByRole("button", { name: "Review" }).click();
  await expect(dialog(page)).toContainText("595 × 842 pt (A4)");
  await expect(dialog(page)).toContainText("Page render + whitespace crop");
  await page.getByRole("button", { name: "Close" }).click();
  await page.getByRole("button", { name: "Cancel — leave file alone" }).click();
  await expect(page.getByText("Left file alone · waiting for the next label")).toBeVisible();
  await expect.poll(() => prints(page)).toBe(1);
});

test("the same file chosen twice in a row is taken both times", async ({ page }) => {
  await page.goto(launcher.url);
  const file = { name: "label.pdf", mimeType: "application/pdf", buffer: Buffer.from(await imagesPdf([{ pixels: "gray", width: 400, height: 600, at: labelAt }])) };
  for (let round = 0; round < 2; round++) {
    await page.locator("input[type=file]").setInputFiles(file);
    await expect(dialog(page)).toContainText("label.pdf");
    await page.getByRole("button", { name: "Cancel — leave file alone" }).click();
    await expect(dialog(page)).toHaveCount(0);
  }
});

test("a narrow window stacks the actions and rests the prompt on the bottom edge", async ({ page }) => {
  await page.setViewportSize({ width: 375, height: 780 });
  await page.goto(launcher.url);
  const watch = await page.getByRole("button", { name: "Watch Downloads folder" }).boundingBox();
  const sampleButton = await page.getByRole("button", { name: "Try sample label" }).boundingBox();
  expect(sampleButton!.y).toBeGreaterThan(watch!.y + watch!.height - 1);

  await page.getByRole("button", { name: "Try sample label" }).click();
  await expect(dialog(page)).toContainText("sample-label.pdf");
  await settle(page);
  const card = await dialog(page).locator("> div").boundingBox();
  expect(Math.round(card!.y + card!.height)).toBe(780 - 16);
  await screenshot(page, "prompt-narrow");
});

test("long file names without spaces wrap inside a narrow window", async ({ page }) => {
  await page.setViewportSize({ width: 375, height: 780 });
  await page.goto(launcher.url);
  const longName = `Versandetikett_${"0123456789".repeat(8)}.pdf`;
  const withinWindow = async (box: { x: number; width: number } | null) => {
    expect(box!.x).toBeGreaterThanOrEqual(0);
    expect(box!.x + box!.width).toBeLessThanOrEqual(375);
  };
  const noSidewaysScroll = () => page.evaluate(() => document.scrollingElement!.scrollWidth <= window.innerWidth);

  await dropFiles(page, [{ name: longName, bytes: sample, type: "application/pdf" }]);
  await expect(dialog(page)).toContainText("Ready to print");
  await page.getByRole("button", { name: "Review" }).click();
  await expect(dialog(page)).toContainText("Review label");
  await settle(page);
  await withinWindow(await dialog(page).getByRole("button", { name: "Close" }).boundingBox());
  expect(await noSidewaysScroll()).toBe(true);
  await dialog(page).getByRole("button", { name: "Close" }).click();
  await page.getByRole("button", { name: "Cancel — leave file alone" }).click();

  await dropFiles(page, [{ name: `Z${longName}`, bytes: new TextEncoder().encode("not a pdf"), type: "" }]);
  await expect(notice(page)).toContainText("Invalid PDF structure.");
  await settle(page);
  await withinWindow(await notice(page).boundingBox());
  expect(await noSidewaysScroll()).toBe(true);
});

test("in a narrow window a notice never covers a dialog's buttons", async ({ page }) => {
  await page.setViewportSize({ width: 375, height: 780 });
  await page.goto(launcher.url);
  // The dialog buttons that a click at their centre would not reach, each scrolled into view first.
  const covered = () =>
    dialog(page).getByRole("button").evaluateAll((list) =>
      list.filter((b) => {
        b.scrollIntoView({ block: "center" });
        const r = b.getBoundingClientRect();
        return !b.contains(document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2));
      }).map((b) => b.textContent),
    );
  await dropFiles(page, [
    { name: "notes.pdf", bytes: new TextEncoder().encode("not a pdf"), type: "" },
    { name: "label.pdf", bytes: sample, type: "application/pdf" },
  ]);
  await expect(dialog(page)).toContainText("Ready to print");
  await expect(notice(page)).toContainText("notes.pdf");
  await settle(page);
  expect(await covered()).toEqual([]);
  await expect(notice(page)).toBeInViewport();

  await page.getByRole("button", { name: "Review" }).click();
  await expect(dialog(page)).toContainText("Review label");
  await settle(page);
  expect(await covered()).toEqual([]);
});

test("whatever is dropped ends in a notice, many at once and large ones included", async ({ page }) => {
  await page.goto(launcher.url);
  const noise = new Uint8Array(8 * 1024 * 1024).map((_, i) => (i * 2654435761) >>> 24);
  await dropFiles(page, [
    { name: "photo.png", bytes: new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]), type: "image/png" },
    { name: "empty.pdf", bytes: new Uint8Array(), type: "" },
    { name: "noise.pdf", bytes: noise, type: "application/pdf" },
    { name: "truncated.pdf", bytes: sample.subarray(0, 4000), type: "application/pdf" },
    { name: "legal.pdf", bytes: await imagesPdf([], { size: [612, 1008] }), type: "application/pdf" },
  ]);
  await expect(page.getByText("Waiting for the next label PDF")).toBeVisible({ timeout: 30_000 });
  await expect(notice(page)).toHaveText("legal.pdf: Page is 612×1008 pt — expected A4 or Letter");
  await expect(dialog(page)).toHaveCount(0);
  await expect(page.getByRole("button", { name: "Try sample label" })).toBeEnabled();
});
