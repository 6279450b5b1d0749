import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { printLabel } from "./printLabel";

// Print calls are observed by wrapping each new frame window's print.
let prints: string[];
let observer: MutationObserver;
const frames = () => [...document.querySelectorAll("iframe")];

function freshPngUrl(seed: number): string {
  const canvas = document.createElement("canvas");
  canvas.width = 1200;
  canvas.height = 1800;
  const context = canvas.getContext("2d")!;
  context.fillStyle = `rgb(${seed}, 0, 0)`;
  context.fillRect(0, 0, 1200, 1800);
  return canvas.toDataURL("image/png");
}

const loaded = (frame: HTMLIFrameElement) =>
  new Promise<void>((done) => frame.contentDocument!.querySelector("img")!.addEventListener("load", () => done(), { once: true }));

beforeEach(() => {
  prints = [];
  observer = new MutationObserver(() => {
    for (const frame of frames()) {
      const w = frame.contentWindow as (Window & { wrapped?: boolean }) | null;
      if (w && !w.wrapped) {
        w.wrapped = true;
        w.print = () => prints.push([...(frame.contentDocument?.images ?? [])].map((image) => image.getAttribute("src")).join(" "));
      }
    }
  });
  observer.observe(document.body, { childList: true });
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
});
afterEach(() => {
  observer.disconnect();
  vi.useRealTimers();
  vi.restoreAllMocks();
  frames().forEach((f) => f.remove());
});

describe("printLabel", () => {
  it("writes a hidden frame holding only the label, then prints once the image has loaded", async () => {
    const url = freshPngUrl(1);
    printLabel([url]);
    const [frame] = frames();
    expect(frame.getAttribute("aria-hidden")).toBe("true");
    expect(frame.getAttribute("src")).toBeNull();
    expect(frame.style.cssText).toBe("position: fixed; right: 0px; bottom: 0px; width: 0px; height: 0px; border: 0px;");
    expect(document.body.lastElementChild).toBe(frame);

    const doc = frame.contentDocument!;
    expect(doc.doctype?.name).toBe("html");
    expect(doc.title).toBe("Shipping label");
    const rules = [...doc.styleSheets[0].cssRules].map((r) => r.cssText);
    expect(rules).toEqual([
      "@page { size: 4in 6in; margin: 0px; }",
      "html, body { margin: 0px; padding: 0px; width: 4in; height: 6in; background: rgb(255, 255, 255); }",
      "img { display: block; width: 4in; height: 6in; object-fit: contain; image-rendering: pixelated; }",
    ]);
    expect([...doc.body.children].map((e) => e.outerHTML)).toEqual([`<img src="${url}" alt="Shipping label">`]);
    expect(doc.querySelectorAll("script").length).toBe(0);

    expect(prints).toEqual([]);
    await loaded(frame);
    expect(prints).toEqual([url]);
    vi.advanceTimersByTime(999);
    expect(frames()).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(frames()).toHaveLength(0);
  });

  it("prints 250 ms after writing when the image is already complete", async () => {
    const url = freshPngUrl(2);
    const warm = new Image();
    warm.src = url;
    await warm.decode(); // now in the browser's image cache
    printLabel([url]);
    await Promise.resolve(); // lets the observer wrap the frame's print
    expect(frames()[0].contentDocument!.querySelector("img")!.complete).toBe(true);
    vi.advanceTimersByTime(249);
    expect(prints).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(prints).toEqual([url]);
    vi.advanceTimersByTime(1000);
    expect(frames()).toHaveLength(0);
  });

  it("prints nothing for an image that cannot load, and still removes its frame", async () => {
    printLabel(["data:image/png;base64,AAAA"]);
    const image = frames()[0].contentDocument!.querySelector("img")!;
    await new Promise((done) => image.addEventListener("error", done, { once: true }));
    vi.advanceTimersByTime(1000);
    expect(prints).toEqual([]);
    expect(frames()).toHaveLength(0);
  });

  it("keeps jobs started one after another apart", async () => {
    const first = freshPngUrl(3);
    const second = freshPngUrl(4);
    printLabel([first]);
    printLabel([second]);
    const [a, b] = frames();
    expect(frames()).toHaveLength(2);
    await Promise.all([loaded(a), loaded(b)]);
    expect(prints.sort()).toEqual([first, second].sort());
    vi.advanceTimersByTime(1000);
    expect(frames()).toHaveLength(0);
  });

  it("prints a sheet's labels in one job, a page each, once the last image has loaded", async () => {
    const urls = [freshPngUrl(5), freshPngUrl(6), freshPngUrl(7)];
    printLabel(urls);
    const [frame] = frames();
    const doc = frame.contentDocument!;
    expect([...doc.styleSheets[0].cssRules].map((r) => r.cssText).at(-1)).toBe("img + img { break-before: page; }");
    expect([...doc.images].map((image) => image.getAttribute("src"))).toEqual(urls);
    await Promise.all([...doc.images].map((image) => (image.complete ? undefined : new Promise((done) => image.addEventListener("load", done, { once: true })))));
    expect(prints).toEqual([urls.join(" ")]);
    vi.advanceTimersByTime(1000);
    expect(frames()).toHaveLength(0);
  });

  it("prints none of a sheet's labels when one of them cannot load", async () => {
    printLabel([freshPngUrl(8), "data:image/png;base64,AAAA"]);
    const broken = frames()[0].contentDocument!.images[1];
    await new Promise((done) => broken.addEventListener("error", done, { once: true }));
    vi.advanceTimersByTime(1000);
    expect(prints).toEqual([]);
    expect(frames()).toHaveLength(0);
  });

  it("opens the image in a new browsing context when the frame has no document", () => {
    vi.spyOn(HTMLIFrameElement.prototype, "contentDocument", "get").mockReturnValue(null);
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    printLabel(["data:image/png;base64,xyz"]);
    expect(open).toHaveBeenCalledWith("data:image/png;base64,xyz", "_blank");
    expect(frames()).toHaveLength(0);
    expect(prints).toEqual([]);
  });
});
