import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  canWatchFolders, FolderWatcher, pollIntervalMs, type WatchedDirectoryHandle, type WatchedFileHandle, watcherMessages,
} from "./folderWatcher";

// A folder in memory: entries can be added, changed, renamed and removed between scans.
class FakeFolder implements WatchedDirectoryHandle {
  readonly kind = "directory";
  files = new Map<string, { size: number; lastModified: number }>();
  subfolders = new Map<string, FakeFolder>();
  gone = false;
  constructor(readonly name = "Downloads") {}

  put(name: string, size = 100, lastModified = 1) {
    this.files.set(name, { size, lastModified });
  }
  async *values(): AsyncIterable<WatchedFileHandle | WatchedDirectoryHandle> {
    if (this.gone) throw new DOMException("The folder is gone", "NotFoundError");
    for (const [name, folder] of this.subfolders) yield Object.assign(folder, { name });
    for (const name of [...this.files.keys()]) {
      yield {
        kind: "file",
        name,
        getFile: async () => {
          const meta = this.files.get(name);
          if (!meta) throw new DOMException("The file is gone", "NotFoundError");
          return new File(["x".repeat(meta.size)], name, { lastModified: meta.lastModified, type: "application/pdf" });
        },
      };
    }
  }
}

function setUp(folder: FakeFolder | Error) {
  const picker = vi.fn(async () => {
    if (folder instanceof Error) throw folder;
    return folder;
  });
  vi.stubGlobal("window", { showDirectoryPicker: picker });
  const reports: string[] = [];
  const watcher = new FolderWatcher({
    onPdf: (file) => reports.push(`pdf ${file.name}`),
    onError: (message) => reports.push(`error ${message}`),
    onStatus: (message) => reports.push(`status ${message}`),
  });
  return { watcher, reports, picker };
}

const poll = () => vi.advanceTimersByTimeAsync(pollIntervalMs);

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("FolderWatcher", () => {
  it("asks for read access under its own id and passes over what is already there", async () => {
    const folder = new FakeFolder();
    folder.put("old.pdf");
    const { watcher, reports, picker } = setUp(folder);
    await watcher.start();
    expect(picker).toHaveBeenCalledWith({ id: "parcelot-downloads", mode: "read" });
    expect(watcher.isWatching).toBe(true);
    await poll();
    await poll();
    expect(reports).toEqual([`status ${watcherMessages.watching}`]);
  });

  it("reports each new PDF once, by name, size and time", async () => {
    const folder = new FakeFolder();
    folder.put("kept.pdf", 10, 5);
    folder.subfolders.set("sub", Object.assign(new FakeFolder("sub"), {}));
    folder.subfolders.get("sub")!.put("inside.pdf");
    const { watcher, reports } = setUp(folder);
    await watcher.start();
    reports.length = 0;

    folder.put("LABEL.PDF");
    folder.put("notes.txt");
    folder.put("label2.pdf.crdownload");
    await poll();
    await poll();
    expect(reports).toEqual(["pdf LABEL.PDF"]);

    folder.files.delete("label2.pdf.crdownload");
    folder.put("label2.pdf"); // the download got its final name
    folder.put("kept.pdf", 11, 5); // saved again, new size
    await poll();
    expect(reports).toEqual(["pdf LABEL.PDF", "pdf kept.pdf", "pdf label2.pdf"]);

    folder.files.delete("LABEL.PDF");
    await poll();
    folder.put("LABEL.PDF"); // put back unchanged
    folder.put("kept.pdf", 11, 6); // new modification time
    await poll();
    expect(reports).toEqual(["pdf LABEL.PDF", "pdf kept.pdf", "pdf label2.pdf", "pdf kept.pdf"]);
    watcher.stop();
  });

  it("never reports a file twice when scans overlap", async () => {
    const folder = new FakeFolder();
    const { watcher, reports } = setUp(folder);
    await watcher.start();
    folder.put("new.pdf");
    await Promise.all([watcher.scan(), watcher.scan(), poll()]);
    expect(reports.filter((r) => r.startsWith("pdf"))).toEqual(["pdf new.pdf"]);
    watcher.stop();
  });

  it.each([
    ["the user dismisses the picker", new DOMException("The user aborted a request.", "AbortError"), [`status ${watcherMessages.cancelled}`]],
    ["the picker fails otherwise", new DOMException("Not allowed", "SecurityError"), [`error ${watcherMessages.openFailed}`]],
    ["the picker throws something else", new TypeError("boom"), [`error ${watcherMessages.openFailed}`]],
  ])("stays idle when %s", async (_, failure, expected) => {
    const { watcher, reports } = setUp(failure);
    await watcher.start();
    expect(reports).toEqual(expected);
    expect(watcher.isWatching).toBe(false);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("gives up when the priming scan loses the folder", async () => {
    const folder = new FakeFolder();
    folder.gone = true;
    const { watcher, reports } = setUp(folder);
    await watcher.start();
    expect(reports).toEqual([`error ${watcherMessages.lostAccess}`, `status ${watcherMessages.stopped}`]);
    expect(watcher.isWatching).toBe(false);
    expect(vi.getTimerCount()).toBe(0);
  });

  it.each([
    ["the folder vanishes", (f: FakeFolder) => { f.gone = true; }],
    ["a PDF vanishes between listing and reading", (f: FakeFolder) => {
      f.put("brief.pdf");
      const values = f.values.bind(f);
      f.values = async function* () {
        for await (const entry of values()) {
          if (entry.name === "brief.pdf") f.files.delete("brief.pdf");
          yield entry;
        }
      };
    }],
  ])("stops watching when %s", async (_, breakIt) => {
    const folder = new FakeFolder();
    const { watcher, reports } = setUp(folder);
    await watcher.start();
    reports.length = 0;
    breakIt(folder);
    await poll();
    expect(reports).toEqual([`error ${watcherMessages.lostAccess}`, `status ${watcherMessages.stopped}`]);
    expect(watcher.isWatching).toBe(false);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("reports nothing from a scan that was under way when watching stopped", async () => {
    const folder = new FakeFolder();
    const { watcher, reports } = setUp(folder);
    await watcher.start();
    folder.put("late.pdf");
    const scanning = watcher.scan();
    watcher.stop();
    await scanning;
    expect(reports).toEqual([`status ${watcherMessages.watching}`, `status ${watcherMessages.stopped}`]);
  });

  it("reports that it stopped even when it never watched", () => {
    const { watcher, reports } = setUp(new FakeFolder());
    watcher.stop();
    expect(reports).toEqual([`status ${watcherMessages.stopped}`]);
  });

  it("explains itself where the browser has no directory picker", async () => {
    vi.stubGlobal("window", {});
    expect(canWatchFolders()).toBe(false);
    const reports: string[] = [];
    const watcher = new FolderWatcher({ onPdf: () => {}, onError: (m) => reports.push(m), onStatus: (m) => reports.push(m) });
    await watcher.start();
    expect(reports).toEqual([watcherMessages.noPicker]);
    vi.unstubAllGlobals();
    expect(canWatchFolders()).toBe(false); // no window at all
  });
});
