// The whole road through the real launcher: from a dropped or chosen PDF to the print call.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { expect, type Page, test } from "@playwright/test";
import { fourA6SheetPdf } from "../extract/testing/carrierPdfs";
import { imagesPdf, labelAt } from "../extract/testing/testPdfs";
import { type RunningLauncher, startLauncher } from "./launcher";
import { dropFiles, ours, prints, watchPrints } from "./road";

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
  page.on("console", (m) => ours(m.text(), m.location().url, launcher.url) && consoleMessages.push(`${m.type()}: ${m.text()}`));
  await page.addInitScript(watchPrints);
});

test.afterEach(async () => {
  expect(pageErrors).toEqual([]);
  expect(consoleMessages).toEqual([]);
  expect(await launcher.stop()).toBe(0);
});

const dialog = (page: Page) => page.getByRole("dialog");
const notice = (page: Page) => page.getByRole("status");
// Waits until no animation runs; one cancelled meanwhile (its element re-rendered) has ended too.
const settle = (page: Page) =>
  page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => undefined))));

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

  await page.getByRole("button", { name: "Print label" }).click();
  await expect(page.locator("iframe")).toHaveCount(1);
  await expect.poll(() => prints(page)).toBe(1);
  await expect(notice(page)).toHaveText("Print dialog opened");
  await expect(page.locator("iframe")).toHaveCount(0);
  expect(await prints(page)).toBe(1);
  await expect(dialog(page)).toHaveCount(0);
});

test("a sheet of four labels: the prompt counts them, Review steps through them as printed, one print call prints them all", async ({ page }) => {
  await page.setViewportSize({ width: 1100, height: 900 });
  await page.goto(launcher.url);
  const sheet = await fourA6SheetPdf();
  await dropFiles(page, [{ name: "four-labels.pdf", bytes: sheet.bytes, type: "application/pdf" }]);
  await expect(dialog(page)).toContainText("4 labels on this sheet · each prints on its own page");
  await settle(page);
  await screenshot(page, "prompt-sheet");

  await page.getByRole("button", { name: "Review" }).click();
  await expect(dialog(page)).toContainText("As printed · 203 dpi");
  await page.getByRole("button", { name: "Next label" }).click();
  await expect(dialog(page)).toContainText("Label 2 of 4");
  const shown = dialog(page).getByRole("img", { name: "4 by 6 inch label as printed" });
  await expect.poll(() => shown.evaluate((img: HTMLImageElement) => [img.naturalWidth, img.naturalHeight])).toEqual([812, 1218]);
  await settle(page);
  await screenshot(page, "review");

  await page.getByRole("button", { name: "Print all 4 labels" }).click();
  await expect.poll(() => prints(page)).toBe(1);
  await expect(notice(page)).toHaveText("Print dialog opened");
});

test("the printer's resolution chosen in one run is the one of the next, on its new port", async ({ page }) => {
  await page.goto(launcher.url);
  await page.getByRole("radio", { name: "300 dpi" }).check();
  const next = await startLauncher();
  try {
    expect(new URL(next.url).port).not.toBe(new URL(launcher.url).port);
    await page.goto(next.url);
    await expect(page.getByRole("radio", { name: "300 dpi" })).toBeChecked();
  } finally {
    expect(await next.stop()).toBe(0);
  }
});

test("a PDF dragged from the desktop onto the prompt's backdrop is taken, as the browser drops it natively, and the page stays", async ({ page }) => {
  await page.setViewportSize({ width: 1100, height: 900 });
  await page.goto(launcher.url);
  await page.getByRole("button", { name: "Try sample label" }).click();
  await expect(dialog(page)).toContainText("sample-label.pdf");
  // A native drag, as from a file manager: the browser itself makes the drop's DataTransfer.
  const dir = mkdtempSync(join(tmpdir(), "parcelot-drag-"));
  try {
    const path = join(dir, "dragged-label.pdf");
    writeFileSync(path, await imagesPdf([{ pixels: "gray", width: 400, height: 600, at: labelAt }]));
    const cdp = await page.context().newCDPSession(page);
    const data = { items: [], files: [path], dragOperationsMask: 1 };
    // A corner of the backdrop, clear of the prompt's card.
    for (const type of ["dragEnter", "dragOver", "drop"] as const) await cdp.send("Input.dispatchDragEvent", { type, x: 20, y: 20, data });
    // As a watched file would, it is read at once and its label takes the prompt's place.
    await expect(dialog(page)).toContainText("dragged-label.pdf");
    expect(page.url()).toBe(launcher.url);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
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

// A small window, and the same window at 200 % zoom (a 1280 × 800 window shows 640 × 400 CSS
// pixels then): the prompt and Review scroll within the screen, the wheel moves them and never
// the page behind. Each size's pictures go to the test's output.
for (const [size, deviceScaleFactor] of [["a 640 × 400 window", 1], ["200 % zoom", 2]] as const) {
  test.describe(size, () => {
    test.use({ viewport: { width: 640, height: 400 }, deviceScaleFactor });

    /** Wheels over the card until `target` is inside the window; the page behind keeps its place. */
    const wheelTo = async (page: Page, target: ReturnType<Page["getByRole"]>) => {
      const behind = await page.evaluate(() => window.scrollY);
      await page.mouse.move(320, 200);
      for (let turn = 0; turn < 10 && !(await inWindow(target)); turn++) await page.mouse.wheel(0, 150);
      expect(await inWindow(target)).toBe(true);
      expect(await page.evaluate(() => window.scrollY)).toBe(behind);
    };
    const inWindow = async (target: ReturnType<Page["getByRole"]>) => {
      const box = await target.boundingBox();
      return !!box && box.y >= 0 && box.y + box.height <= 400;
    };

    test("the prompt shows its heading and is scrolled to its Cancel by the wheel", async ({ page }, testInfo) => {
      await page.goto(launcher.url);
      await page.getByRole("button", { name: "Try sample label" }).click();
      await expect(dialog(page)).toContainText("sample-label.pdf");
      await settle(page);
      expect(await inWindow(page.getByRole("heading", { name: "Ready to print" }))).toBe(true);
      await page.screenshot({ path: testInfo.outputPath("prompt.png") });
      await wheelTo(page, page.getByRole("button", { name: "Cancel — leave file alone" }));
      await page.screenshot({ path: testInfo.outputPath("prompt-scrolled.png") });
      await page.getByRole("button", { name: "Cancel — leave file alone" }).click();
      await expect(dialog(page)).toHaveCount(0);
    });

    test("Review is scrolled to its pager and its print button by the wheel", async ({ page }, testInfo) => {
      await page.goto(launcher.url);
      await dropFiles(page, [{ name: "four-labels.pdf", bytes: (await fourA6SheetPdf()).bytes, type: "application/pdf" }]);
      await page.getByRole("button", { name: "Review" }).click();
      await expect(dialog(page)).toContainText("Label 1 of 4");
      await settle(page);
      expect(await inWindow(page.getByRole("button", { name: "Close" }))).toBe(true);
      await page.screenshot({ path: testInfo.outputPath("review.png") });
      await wheelTo(page, page.getByRole("button", { name: "Next label" }));
      await wheelTo(page, page.getByRole("button", { name: "Print all 4 labels" }));
      await page.screenshot({ path: testInfo.outputPath("review-scrolled.png") });
    });
  });
}

test("Review's pager shows without scrolling in an 800 × 600 window", async ({ page }, testInfo) => {
  await page.setViewportSize({ width: 800, height: 600 });
  await page.goto(launcher.url);
  await dropFiles(page, [{ name: "four-labels.pdf", bytes: (await fourA6SheetPdf()).bytes, type: "application/pdf" }]);
  await page.getByRole("button", { name: "Review" }).click();
  await expect(dialog(page)).toContainText("Label 1 of 4");
  await settle(page);
  const pager = await page.getByRole("button", { name: "Next label" }).boundingBox();
  expect(pager!.y + pager!.height).toBeLessThanOrEqual(600);
  await page.screenshot({ path: testInfo.outputPath("review-800x600.png") });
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
