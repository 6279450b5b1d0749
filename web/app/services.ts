// What the controller calls out to; tests hand in their own.
import { extractLabel } from "../extract/reading/extractLabel";
import { printLabel } from "../print/printLabel";
import type { ExtractionResult, PrinterDpi } from "../shared/types";
import { canWatchFolders, FolderWatcher, type FolderWatcherOptions } from "./folderWatcher";

export interface Watcher {
  start(): Promise<void>;
  stop(): void;
  readonly isWatching: boolean;
}

export interface AppServices {
  extractLabel(file: File, options: { printerDpi: PrinterDpi }): Promise<ExtractionResult>;
  /** Prints the labels, one 4 × 6 inch page each, in one job. */
  printLabel(imageUrls: readonly string[]): void;
  canWatchFolders(): boolean;
  createWatcher(options: FolderWatcherOptions): Watcher;
}

export const browserServices: AppServices = {
  extractLabel,
  printLabel,
  canWatchFolders,
  createWatcher: (options) => new FolderWatcher(options),
};
