import { defineConfig } from "vitest/config";
import viteConfig from "./vite.config.ts";
import { peakMemoryMb, resetPeakMemory } from "../bench/rendererMemory.ts";
import { playwright } from "@vitest/browser-playwright";
import { chromiumArgs, chromiumBrowser } from "./vitest.config.ts";

// Benchmarks that need the browser: run with `npx vitest run --config vitest.bench.config.ts`.
export default defineConfig({
  ...viteConfig,
  server: { fs: { allow: [".."] } },
  optimizeDeps: { include: ["pdfjs-dist", "pdf-lib", "bwip-js/generic", "fast-check"] },
  test: {
    include: ["../bench/**/*.bench.browser.ts"],
    globalSetup: ["../bench/extract/hostile.setup.ts"],
    provide: { sheets: Number(process.env.SHEETS ?? 0), sheetSeed: Number(process.env.SEED ?? 0) },
    testTimeout: 600_000,
    browser: {
      ...chromiumBrowser,
      // The page may ask for a full collection (gc()): the hostile bench collects what each file
      // left behind before the next, so that each file's stall is its own and the collection's shows apart.
      provider: playwright({ launchOptions: { executablePath: "/usr/bin/chromium", args: [...chromiumArgs, "--js-flags=--expose-gc"] } }),
      commands: { resetPeakMemory, peakMemoryMb },
    },
  },
});
