// What the end-to-end flows need of a browser page, whichever browser drives it: Playwright's
// Chromium and puppeteer's Firefox over WebDriver BiDi both offer navigation, evaluation in the page
// and a script run before the page's own. Helpers here speak only through those.
import { expect } from "@playwright/test";

export interface RoadPage {
  goto(url: string): Promise<unknown>;
  evaluate<R, A>(fn: (arg: A) => R | Promise<R>, arg: A): Promise<R>;
}

/**
 * Run before the page's own scripts: counts print calls of the print frames (each browser under
 * test answers them at once) and keeps the last printed document's images and style.
 */
export function watchPrints() {
  const counted = window as unknown as { prints: number; printedImages?: string[]; printedStyle?: string };
  counted.prints = 0;
  new MutationObserver(() => {
    for (const frame of document.querySelectorAll("iframe")) {
      const w = frame.contentWindow as (Window & { wrapped?: boolean }) | null;
      if (w && !w.wrapped) {
        w.wrapped = true;
        w.print = () => {
          counted.prints++;
          counted.printedImages = [...w.document.images].map((image) => image.src);
          counted.printedStyle = w.document.querySelector("style")?.textContent ?? "";
        };
      }
    }
  }).observe(document, { childList: true, subtree: true });
}

/**
 * Whether a console message is ours: the app writes nothing there, so any such message fails a
 * test. Not ours: the browser's note that it could not reach the font service, and PDF.js's
 * warnings (its "Warning: …" lines, or its worker's).
 */
export const ours = (text: string, where: string, launcherUrl: string) =>
  !(text.startsWith("Warning:") || where.includes("/assets/pdf.worker.min-")) &&
  !((text.startsWith("Failed to load resource") || text.includes("downloadable font")) && !where.startsWith(launcherUrl));

/** Waits until `probe` gives what `expected` says, polling the page; fails with the last value. */
export async function until<R>(page: RoadPage, probe: () => R | Promise<R>, expected: (value: R) => boolean, timeout = 20_000) {
  const deadline = Date.now() + timeout;
  let last: R;
  do {
    last = await page.evaluate(probe, undefined);
    if (expected(last)) return last;
    await new Promise((r) => setTimeout(r, 50));
  } while (Date.now() < deadline);
  expect(last, "the page never got there").toBe("what was expected");
  return last;
}

const dialogText = () => document.querySelector('[role="dialog"]')?.textContent ?? "";
const noticeText = () => document.querySelector('[role="status"]')?.textContent ?? "";
export const prints = (page: RoadPage) => page.evaluate(() => (window as unknown as { prints: number }).prints, undefined);
/** The style element's text of the last printed document. */
export const printedStyle = (page: RoadPage) =>
  page.evaluate(() => (window as unknown as { printedStyle: string }).printedStyle, undefined);

export const dialogContains = (page: RoadPage, text: string) => until(page, dialogText, (t) => t.includes(text));
export const noticeIs = (page: RoadPage, text: string) => until(page, noticeText, (t) => t === text);
export const printsReach = (page: RoadPage, count: number) => until(page, () => (window as unknown as { prints: number }).prints, (n) => n === count);

/** Clicks the button named `name` (its text or its aria-label) once it is there and enabled. */
export async function click(page: RoadPage, name: string) {
  const clicked = () => page.evaluate((wanted) => {
    const button = [...document.querySelectorAll("button")].find((b) => (b.getAttribute("aria-label") ?? b.textContent) === wanted);
    if (!button || button.disabled) return false;
    button.click();
    return true;
  }, name);
  const deadline = Date.now() + 20_000;
  while (!(await clicked())) {
    if (Date.now() > deadline) throw new Error(`no enabled button "${name}"`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

/** Chooses the printer's resolution in the page's options, as a user does, once the page shows them. */
export async function choosePrinterDpi(page: RoadPage, dpi: number) {
  const chosen = () => page.evaluate((wanted) => {
    const label = [...document.querySelectorAll("label")].find((l) => l.textContent === `${wanted} dpi`);
    const input = label?.querySelector<HTMLInputElement>("input[type=radio]");
    if (!input) return false;
    input.click();
    return input.checked;
  }, dpi);
  const deadline = Date.now() + 20_000;
  while (!(await chosen())) {
    if (Date.now() > deadline) throw new Error(`no resolution "${dpi} dpi" to choose`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

export async function dropFiles(page: RoadPage, files: { name: string; bytes: Uint8Array; type: string }[]) {
  const payload = files.map((f) => ({ name: f.name, type: f.type, data: Buffer.from(f.bytes).toString("base64") }));
  await page.evaluate((list) => {
    const data = new DataTransfer();
    for (const f of list) data.items.add(new File([Uint8Array.from(atob(f.data), (c) => c.charCodeAt(0))], f.name, { type: f.type }));
    document.querySelector("label")!.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));
  }, payload);
}

/** RGBA pixels of an image the last print call printed. */
export async function printedPixels(page: RoadPage, index = 0): Promise<{ data: Uint8Array; width: number; height: number }> {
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
