import { isolated } from "../shared/names";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ExtractionResult } from "../shared/types";
import { App, idleStatus, noticeDurationMs } from "./App";
import type { FolderWatcherOptions } from "./folderWatcher";
import type { AppServices, Watcher } from "./services";
import { settingsKey } from "./settings";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const labelUrl = (name: string, n = 1) => `data:image/png;base64,${btoa(n === 1 ? name : `${name}#${n}`)}`;
/** The print image that goes with a label: what prints, and what the review shows. */
const dotsUrl = (name: string, n = 1) => labelUrl(`${name} dots`, n);
const ok = (name: string, labels = 1, printImages?: Promise<string[]>): ExtractionResult => {
  return {
    ok: true,
    candidate: {
      fileName: name, pageWidthPt: 612, pageHeightPt: 792, sheetSize: "Letter", parseMethod: "page-crop", labelPreviewUrl: labelUrl(name), labelCount: labels,
      printDpi: 300, printImages: printImages ?? Promise.resolve(Array.from({ length: labels }, (_, i) => dotsUrl(name, i + 1))),
    },
  };
};
/** Print images that are made when the test says so. */
function deferred() {
  let resolve!: (urls: string[]) => void;
  const promise = new Promise<string[]>((done) => (resolve = done));
  return { promise, resolve };
}
const refused = (name: string, reason: string): ExtractionResult => ({ ok: false, reason, fileName: name });
const pdf = (name: string) => new File(["%PDF-"], name, { type: "application/pdf" });

let root: Root;
let container: HTMLDivElement;

// The app with stubbed services: extractions wait until the test settles them.
function mount(stored?: string) {
  localStorage.clear();
  document.cookie = "parcelot-printer-dpi=; Max-Age=0; Path=/";
  if (stored !== undefined) localStorage.setItem(settingsKey, stored);
  const pending: { file: File; printerDpi: number; settle: (result: ExtractionResult) => void }[] = [];
  const prints: (readonly string[])[] = [];
  let watcherOptions: FolderWatcherOptions | undefined;
  const watcher: Watcher & { isWatching: boolean } = {
    isWatching: false,
    start: vi.fn(async () => {
      watcher.isWatching = true;
      watcherOptions!.onStatus("Watching folder for A4 label PDFs…");
    }),
    stop: vi.fn(() => {
      watcher.isWatching = false;
      watcherOptions!.onStatus("Folder watching stopped");
    }),
  };
  const services: AppServices = {
    extractLabel: (file, { printerDpi }) => new Promise((settle) => pending.push({ file, printerDpi, settle })),
    printLabel: (urls) => void prints.push(urls),
    canWatchFolders: () => true,
    createWatcher: (options) => {
      watcherOptions = options;
      return watcher;
    },
  };
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  act(() => root.render(<App services={services} />));

  const q = (selector: string) => container.querySelector<HTMLElement>(selector);
  return {
    pending,
    prints,
    watcher,
    watcherOptions: () => watcherOptions!,
    waiting: () => pending.map((p) => p.file.name),
    /** The printer resolution the file being checked is extracted for. */
    pendingDpi: () => pending[0]?.printerDpi,
    async settle(result: ExtractionResult) {
      await act(async () => pending.shift()!.settle(result));
    },
    async drop(...files: File[]) {
      const data = new DataTransfer();
      files.forEach((f) => data.items.add(f));
      await act(async () => void q("label")!.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true })));
    },
    async click(name: string) {
      const button = [...container.querySelectorAll("button")].find((b) => (b.getAttribute("aria-label") ?? b.textContent) === name);
      if (!button) throw new Error(`no button "${name}"`);
      await act(async () => button.click());
    },
    async toggleAutoPrint() {
      await act(async () => q("input[type=checkbox]")!.click());
    },
    dialog: () => q("[role=dialog]"),
    notice: () => q("[role=status]")?.textContent ?? null,
    status: () => q("span.bg-signal\\/80")!.parentElement!.textContent,
    watchButton: () => [...container.querySelectorAll("button")][0],
  };
}

beforeEach(() => vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] }));
afterEach(() => {
  act(() => root.unmount());
  container.remove();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("the queue", () => {
  it("offers the first of three dropped files while the others wait, and goes on after printing", async () => {
    const app = mount();
    await app.drop(pdf("a.pdf"), pdf("b.pdf"), pdf("c.pdf"));
    expect(app.waiting()).toEqual(["a.pdf"]);
    expect(app.status()).toBe(`Checking ${isolated("a.pdf")}…`);
    await app.settle(ok("a.pdf"));
    expect(app.dialog()?.textContent).toContain("Ready to print");
    expect(app.dialog()?.textContent).toContain("a.pdf");
    expect(app.status()).toBe(`Label ready · ${isolated("a.pdf")}`);
    expect(app.waiting()).toEqual([]); // b and c wait behind the offered label

    await app.click("Print now");
    expect(app.prints).toEqual([[dotsUrl("a.pdf")]]);
    expect(app.notice()).toBe("Print dialog opened");
    expect(app.waiting()).toEqual(["b.pdf"]);
    await app.settle(refused("b.pdf", "Not a PDF file"));
    expect(app.notice()).toBe("b.pdf: Not a PDF file");
    expect(app.waiting()).toEqual(["c.pdf"]); // no stop after a refusal
    await app.settle(ok("c.pdf"));
    await app.click("Cancel — leave file alone");
    expect(app.dialog()).toBeNull();
    expect(app.status()).toBe("Left file alone · waiting for the next label");
    expect(app.prints).toHaveLength(1);
  });

  it("prints every label at once when automatic printing is on", async () => {
    const app = mount('{"autoPrint":true}');
    await app.drop(pdf("a.pdf"), pdf("b.pdf"), pdf("c.pdf"));
    for (const name of ["a.pdf", "b.pdf", "c.pdf"]) await app.settle(ok(name));
    expect(app.prints).toHaveLength(3);
    expect(app.dialog()).toBeNull();
    expect(app.notice()).toBe("Print dialog opened");
    expect(app.status()).toBe(`Label ready · ${isolated("c.pdf")}`);
  });

  it("prints the file being checked when automatic printing is switched on meanwhile", async () => {
    const app = mount();
    await app.drop(pdf("a.pdf"));
    await app.toggleAutoPrint();
    await app.settle(ok("a.pdf"));
    expect(app.prints).toHaveLength(1);
    expect(app.dialog()).toBeNull();
  });

  it("offers a sheet's first label before its print images are made, shows the others and prints them all once they are", async () => {
    const app = mount();
    const images = deferred();
    await app.drop(pdf("a.pdf"));
    await app.settle(ok("a.pdf", 2, images.promise));
    await app.click("Review");
    const shown = () => [
      app.dialog()!.querySelector("img")?.getAttribute("src") ?? app.dialog()!.querySelector("[role=status]")?.textContent,
      /(Preview|As printed · 300 dpi) · 4\.00/.exec(app.dialog()!.textContent ?? "")?.[1],
    ];
    expect(shown()).toEqual([labelUrl("a.pdf"), "Preview"]);
    await app.click("Next label");
    expect(shown()).toEqual(["Making label 2…", "Preview"]);
    await act(async () => images.resolve([dotsUrl("a.pdf"), dotsUrl("a.pdf", 2)]));
    expect(shown()).toEqual([dotsUrl("a.pdf", 2), "As printed · 300 dpi"]);

    const later = deferred();
    await app.click("Close");
    await app.click("Print now");
    await app.drop(pdf("b.pdf"));
    await app.settle(ok("b.pdf", 1, later.promise));
    await app.click("Print now");
    expect(app.prints).toEqual([[dotsUrl("a.pdf"), dotsUrl("a.pdf", 2)]]); // b's images are not made yet
    await act(async () => later.resolve([dotsUrl("b.pdf")]));
    expect(app.prints).toEqual([[dotsUrl("a.pdf"), dotsUrl("a.pdf", 2)], [dotsUrl("b.pdf")]]);
  });

  it("reviews, goes back to the prompt, and prints from the review", async () => {
    const app = mount();
    await app.drop(pdf("a.pdf"));
    await app.settle(ok("a.pdf"));
    await app.click("Review");
    expect(app.dialog()?.getAttribute("aria-labelledby")).toBe("review-title");
    expect(app.dialog()?.textContent).toContain("612 × 792 pt (Letter)");
    expect(app.dialog()?.textContent).toContain("Page render + whitespace crop");
    expect(app.dialog()?.textContent).toContain("As printed · 300 dpi");
    await app.click("Back");
    expect(app.dialog()?.getAttribute("aria-labelledby")).toBe("label-found-title");
    await app.click("Review");
    await app.click("Print label");
    expect(app.prints).toHaveLength(1);
    expect(app.dialog()).toBeNull();
    expect(app.status()).toBe(idleStatus);
  });

  it("offers a sheet of three labels, shows each in the review by button and arrow key, and prints all three", async () => {
    const app = mount();
    await app.drop(pdf("sheet.pdf"));
    await app.settle(ok("sheet.pdf", 3));
    expect(app.dialog()?.textContent).toContain("3 labels on this sheet · each prints on its own page");
    await app.click("Review");
    const shown = () => [
      app.dialog()!.querySelector("img")!.getAttribute("src"),
      /Label \d of \d/.exec(app.dialog()!.textContent ?? "")?.[0],
    ];
    const button = (name: string) => app.dialog()!.querySelector<HTMLButtonElement>(`button[aria-label="${name}"]`)!;
    const press = (key: string) => act(async () => void button("Next label").dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true })));
    expect(shown()).toEqual([dotsUrl("sheet.pdf"), "Label 1 of 3"]);
    expect(button("Previous label").disabled).toBe(true);
    await app.click("Next label");
    expect(shown()).toEqual([dotsUrl("sheet.pdf", 2), "Label 2 of 3"]);
    await press("ArrowRight");
    await press("ArrowRight");
    expect(shown()).toEqual([dotsUrl("sheet.pdf", 3), "Label 3 of 3"]);
    expect(button("Next label").disabled).toBe(true);
    await press("ArrowLeft");
    expect(shown()).toEqual([dotsUrl("sheet.pdf", 2), "Label 2 of 3"]);
    await app.click("Print all 3 labels");
    expect(app.prints).toEqual([[1, 2, 3].map((n) => dotsUrl("sheet.pdf", n))]);
    expect(app.dialog()).toBeNull();
  });

  it("takes a file dropped on the prompt's backdrop into the queue, and does nothing with a drop that is not a file", async () => {
    const app = mount();
    await app.drop(pdf("a.pdf"));
    await app.settle(ok("a.pdf"));
    const backdrop = app.dialog()!;
    const dropOn = async (target: Element, data: DataTransfer) => {
      const event = new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true });
      await act(async () => void target.dispatchEvent(event));
      return event.defaultPrevented;
    };
    const text = new DataTransfer();
    text.setData("text/plain", "not a file");
    expect(await dropOn(backdrop, text)).toBe(false);
    const files = new DataTransfer();
    files.items.add(pdf("b.pdf"));
    // Handled, so the browser does not open the PDF in place of the page.
    expect(await dropOn(backdrop, files)).toBe(true);
    // The prompt stays; the dropped file is being read, as one dropped on the drop zone would be.
    expect(app.dialog()?.textContent).toContain("a.pdf");
    expect(app.waiting()).toEqual(["b.pdf"]);
  });

  it("says that only the first page of a PDF of several is read, in the prompt and in the review", async () => {
    const app = mount();
    await app.drop(pdf("two.pdf"));
    const result = ok("two.pdf");
    if (result.ok) result.candidate.pageCount = 2;
    await app.settle(result);
    const line = "Page 1 of 2 — only the first page is read";
    expect(app.dialog()?.textContent).toContain(line);
    await app.click("Review");
    expect(app.dialog()?.textContent).toContain(line);
  });

  it("names the page that holds a coded slip beside the label, and prints it with the label", async () => {
    const app = mount();
    await app.drop(pdf("return.pdf"));
    const result = ok("return.pdf", 2);
    if (result.ok) result.candidate.slipCount = 1;
    await app.settle(result);
    expect(app.dialog()?.textContent).toContain("1 label and 1 coded slip on this sheet · each prints on its own page");
    await app.click("Review");
    const slipLine = "Beside the label: a slip or receipt with a barcode of its own";
    expect(app.dialog()?.textContent).toContain("Page 1 of 2");
    expect(app.dialog()?.textContent).not.toContain(slipLine);
    await app.click("Next label");
    expect(app.dialog()?.textContent).toContain("Page 2 of 2");
    expect(app.dialog()?.textContent).toContain(slipLine);
    await app.click("Print all 2 pages");
    expect(app.prints).toEqual([[1, 2].map((n) => dotsUrl("return.pdf", n))]);
  });
});

describe("notices", () => {
  it.each([
    ["a name with a right-to-left override", "\u202Elabel.pdf"],
    ["a name in Hebrew", "תווית.pdf"],
  ])("set %s apart from the reason, which keeps its own direction", async (_, name) => {
    const app = mount();
    await app.drop(pdf(name));
    await app.settle(refused(name, "Page is 882×234 pt — expected A4 or Letter"));
    const notice = container.querySelector('[role="status"]')!;
    expect(notice.querySelector("bdi")?.textContent).toBe(name);
    expect(notice.textContent).toBe(`${name}: Page is 882×234 pt — expected A4 or Letter`);
    // Outside the isolated name, the notice's text runs left to right.
    expect([...notice.childNodes].filter((node) => node.nodeName !== "BDI").map((node) => node.textContent).join("")).toBe(": Page is 882×234 pt — expected A4 or Letter");
  });

  it("replaces a notice and gives the new one its own full time", async () => {
    const app = mount();
    await app.drop(pdf("a.pdf"), pdf("b.pdf"));
    await app.settle(refused("a.pdf", "first"));
    await act(async () => vi.advanceTimersByTime(3000));
    await app.settle(refused("b.pdf", "second"));
    expect(app.notice()).toBe("b.pdf: second");
    await act(async () => vi.advanceTimersByTime(noticeDurationMs - 1));
    expect(app.notice()).toBe("b.pdf: second");
    await act(async () => vi.advanceTimersByTime(1));
    expect(app.notice()).toBeNull();
  });
});

describe("the stored option", () => {
  it("replaces a stored value that is not JSON with the defaults right after start", () => {
    const app = mount("{not json");
    expect(localStorage.getItem(settingsKey)).toBe('{"autoPrint":false,"printerDpi":203}');
    expect(app.dialog()).toBeNull();
  });

  it("keeps unknown keys when the option changes", async () => {
    const app = mount('{"autoPrint":true,"zoom":2}');
    expect(container.querySelector<HTMLInputElement>("input[type=checkbox]")!.checked).toBe(true);
    await app.toggleAutoPrint();
    expect(JSON.parse(localStorage.getItem(settingsKey)!)).toEqual({ autoPrint: false, printerDpi: 203, zoom: 2 });
  });

  it("remembers the printer resolution, and makes the next label for it", async () => {
    const app = mount('{"printerDpi":300}');
    const radio = (dpi: number) =>
      [...container.querySelectorAll<HTMLLabelElement>("fieldset label")].find((l) => l.textContent === `${dpi} dpi`)!.querySelector("input")!;
    expect([radio(203).checked, radio(300).checked]).toEqual([false, true]);
    await app.drop(pdf("a.pdf"));
    expect(app.pendingDpi()).toBe(300);
    await act(async () => radio(203).click());
    expect(JSON.parse(localStorage.getItem(settingsKey)!).printerDpi).toBe(203);
    await app.settle(ok("a.pdf"));
    await app.click("Cancel — leave file alone");
    await app.drop(pdf("b.pdf"));
    expect(app.pendingDpi()).toBe(203);
  });
});

describe("the sample", () => {
  it("tells the user when the sample cannot be fetched, leaving the status alone", async () => {
    vi.stubGlobal("fetch", vi.fn(async () => new Response("404 page not found\n", { status: 404 })));
    const app = mount();
    await app.click("Try sample label");
    expect(app.notice()).toBe("Could not load the sample label PDF");
    expect(app.status()).toBe(idleStatus);
  });

  it("fetches the sample beside the page and names it itself", async () => {
    const fetched = vi.fn(async () => new Response("%PDF-1.3", { headers: { "Content-Type": "text/plain" } }));
    vi.stubGlobal("fetch", fetched);
    const app = mount();
    await app.click("Try sample label");
    expect(String((fetched.mock.calls[0] as unknown[])[0])).toBe(new URL("sample-label.pdf", location.href).href);
    expect(app.pending[0].file.name).toBe("sample-label.pdf");
    expect(app.pending[0].file.type).toBe("application/pdf");
  });
});

describe("folder watching", () => {
  it("feeds reported files into the queue while a label is offered", async () => {
    const app = mount();
    await app.click("Watch Downloads folder");
    expect(app.watchButton().textContent).toBe("Stop watching folder");
    await app.drop(pdf("a.pdf"));
    await app.settle(ok("a.pdf"));

    await act(async () => app.watcherOptions().onPdf(pdf("refused.pdf")));
    expect(app.status()).toBe(`Checking ${isolated("refused.pdf")}…`);
    await app.settle(refused("refused.pdf", "Invalid PDF structure."));
    expect(app.notice()).toBe("refused.pdf: Invalid PDF structure.");
    expect(app.dialog()?.textContent).toContain("a.pdf"); // the offered label stays
    expect(app.status()).toBe("Waiting for the next label PDF");

    await act(async () => app.watcherOptions().onPdf(pdf("new.pdf")));
    await app.settle(ok("new.pdf"));
    expect(app.dialog()?.textContent).toContain("new.pdf"); // replaced, without printing
    expect(app.prints).toEqual([]);
  });

  it("offers to watch again when the watcher loses its folder", async () => {
    const app = mount();
    await app.click("Watch Downloads folder");
    await act(async () => {
      app.watcherOptions().onError("Lost access to the watched folder");
      app.watcher.stop();
    });
    expect(app.notice()).toBe("Lost access to the watched folder");
    expect(app.status()).toBe("Folder watching stopped");
    expect(app.watchButton().textContent).toBe("Watch Downloads folder");
  });

  it("stops the watcher when the app leaves the page", async () => {
    const app = mount();
    await app.click("Watch Downloads folder");
    act(() => root.unmount());
    expect(app.watcher.stop).toHaveBeenCalled();
    root = createRoot(container); // for afterEach
  });
});
