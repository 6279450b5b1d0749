// Watches a folder the user picks and reports every PDF file that is new in it.
import { hasPdfName } from "../shared/names";

export interface FolderWatcherOptions {
  onPdf(file: File): void;
  onError(message: string): void;
  onStatus(message: string): void;
}

/** The parts of the File System Access API the watcher uses. */
export interface WatchedFileHandle {
  kind: "file";
  name: string;
  getFile(): Promise<File>;
}
export interface WatchedDirectoryHandle {
  kind: "directory";
  name: string;
  values(): AsyncIterable<WatchedFileHandle | WatchedDirectoryHandle>;
}
type DirectoryPicker = (options: { id: string; mode: "read" }) => Promise<WatchedDirectoryHandle>;

export const pollIntervalMs = 1500;
export const watcherMessages = {
  noPicker: "Folder watching needs Chrome or Edge. You can still drag and drop PDFs.",
  cancelled: "Folder picker cancelled",
  openFailed: "Could not open folder",
  watching: "Watching folder for A4 label PDFs…",
  stopped: "Folder watching stopped",
  lostAccess: "Lost access to the watched folder",
} as const;

const picker = (): DirectoryPicker | undefined => {
  if (typeof window === "undefined") return undefined;
  const candidate = (window as unknown as { showDirectoryPicker?: unknown }).showDirectoryPicker;
  return typeof candidate === "function" ? (candidate.bind(window) as DirectoryPicker) : undefined;
};

export function canWatchFolders(): boolean {
  return picker() !== undefined;
}

export class FolderWatcher {
  private handle: WatchedDirectoryHandle | null = null;
  private seen = new Set<string>();
  private timer: ReturnType<typeof setInterval> | null = null;
  private primed = false;

  constructor(private readonly options: FolderWatcherOptions) {}

  get isWatching(): boolean {
    return this.timer !== null;
  }

  /** Asks for a folder and begins watching it; never rejects. */
  async start(): Promise<void> {
    const showPicker = picker();
    if (!showPicker) {
      this.options.onError(watcherMessages.noPicker);
      return;
    }
    let handle: WatchedDirectoryHandle;
    try {
      handle = await showPicker({ id: "parcelot-downloads", mode: "read" });
    } catch (error) {
      if (error instanceof DOMException && error.name === "AbortError") this.options.onStatus(watcherMessages.cancelled);
      else this.options.onError(watcherMessages.openFailed);
      return;
    }
    this.handle = handle;
    this.primed = false;
    this.seen = new Set();

    await this.scan(); // notes the PDFs already there, reports none
    if (this.handle !== handle) return; // the priming scan lost access, or watching was stopped
    this.primed = true;
    this.options.onStatus(watcherMessages.watching);
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = setInterval(() => void this.scan(), pollIntervalMs);
  }

  /** Ends watching at once; reports that it stopped on every call. */
  stop(): void {
    if (this.timer !== null) {
      clearInterval(this.timer);
      this.timer = null;
    }
    this.handle = null;
    this.options.onStatus(watcherMessages.stopped);
  }

  /** One pass over the folder's top level. */
  async scan(): Promise<void> {
    const handle = this.handle;
    if (!handle) return;
    // A scan that outlives its watch (stopped, or restarted on another folder) reports nothing more.
    const current = () => this.handle === handle;
    try {
      for await (const entry of handle.values()) {
        if (entry.kind !== "file" || !hasPdfName(entry.name)) continue;
        const file = await entry.getFile();
        if (!current()) return;
        const key = `${entry.name}:${file.size}:${file.lastModified}`;
        if (this.seen.has(key)) continue;
        this.seen.add(key);
        if (this.primed) this.options.onPdf(file);
      }
    } catch {
      if (!current()) return;
      this.options.onError(watcherMessages.lostAccess);
      this.stop();
    }
  }
}
