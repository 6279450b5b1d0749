// Prints label images, one 4 × 6 inch page each, in one job through a hidden frame and the
// browser's dialog.
import { printDocument } from "./printDocument";

export const printDelayMs = 250;
export const removalDelayMs = 1000;

/** Returns once the frame is set up; printing follows once every image has loaded, or from a timer. */
export function printLabel(imageUrls: readonly string[]): void {
  const frame = document.createElement("iframe");
  frame.setAttribute("aria-hidden", "true");
  Object.assign(frame.style, { position: "fixed", right: "0", bottom: "0", width: "0", height: "0", border: "0" });
  document.body.appendChild(frame);

  const doc = frame.contentDocument;
  if (!doc) {
    frame.remove();
    window.open(imageUrls[0], "_blank");
    return;
  }
  doc.open();
  doc.write(printDocument(imageUrls));
  doc.close();

  const scheduleRemoval = () => window.setTimeout(() => frame.remove(), removalDelayMs);
  const print = () => {
    const frameWindow = frame.contentWindow;
    if (frameWindow) {
      frameWindow.focus();
      frameWindow.print();
    }
    scheduleRemoval();
  };

  // The dialog opens when the last image still loading has loaded; if any fails, nothing prints.
  const loading = Array.from(doc.images).filter((image) => !image.complete);
  if (loading.length === 0) {
    window.setTimeout(print, printDelayMs);
    return;
  }
  let waiting = loading.length;
  let failed = false;
  for (const image of loading) {
    image.addEventListener("load", () => --waiting === 0 && !failed && print(), { once: true });
    image.addEventListener("error", () => {
      if (!failed) scheduleRemoval();
      failed = true;
    }, { once: true });
  }
}
