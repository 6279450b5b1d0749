// Prints a label image on one 4 × 6 inch page through a hidden frame and the browser's dialog.
import { printDocument } from "./printDocument";

export const printDelayMs = 250;
export const removalDelayMs = 1000;

/** Returns once the frame is set up; printing follows from the image's load event or a timer. */
export function printLabel(imageUrl: string): void {
  const frame = document.createElement("iframe");
  frame.setAttribute("aria-hidden", "true");
  Object.assign(frame.style, { position: "fixed", right: "0", bottom: "0", width: "0", height: "0", border: "0" });
  document.body.appendChild(frame);

  const doc = frame.contentDocument;
  if (!doc) {
    frame.remove();
    window.open(imageUrl, "_blank");
    return;
  }
  doc.open();
  doc.write(printDocument(imageUrl));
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

  const image = doc.querySelector("img");
  if (image && !image.complete) {
    image.addEventListener("load", print, { once: true });
    image.addEventListener("error", scheduleRemoval, { once: true });
  } else {
    window.setTimeout(print, printDelayMs);
  }
}
