// Browser commands for the benchmarks: the peak resident memory of Chromium's renderer processes
// (the page and the PDF engine's workers live there), read from /proc, and its reset.
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import type { BrowserCommand } from "vitest/node";

function rendererPids(): string[] {
  return readdirSync("/proc").filter((pid) => {
    if (!/^\d+$/.test(pid)) return false;
    try {
      const cmdline = readFileSync(`/proc/${pid}/cmdline`, "utf8");
      return cmdline.includes("chromium") && cmdline.includes("--type=renderer");
    } catch {
      return false; // the process ended meanwhile
    }
  });
}

/** Starts the peak resident set size of every renderer afresh (writing 5 to clear_refs). */
export const resetPeakMemory: BrowserCommand<[]> = () => {
  for (const pid of rendererPids()) {
    try {
      writeFileSync(`/proc/${pid}/clear_refs`, "5");
    } catch {
      // not ours to reset, or gone
    }
  }
};

/** The largest peak resident set size among the renderers since the last reset, in MB. */
export const peakMemoryMb: BrowserCommand<[]> = () => {
  let peak = 0;
  for (const pid of rendererPids()) {
    try {
      const kb = /VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1];
      peak = Math.max(peak, Number(kb ?? 0) / 1024);
    } catch {
      // gone
    }
  }
  return peak;
};
