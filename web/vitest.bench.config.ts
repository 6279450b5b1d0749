import { playwright } from "@vitest/browser-playwright";
import { defineConfig } from "vitest/config";
import viteConfig from "./vite.config.ts";
import { chromiumArgs } from "./vitest.config.ts";

// Benchmarks that need the browser: run with `npx vitest run --config vitest.bench.config.ts`.
export default defineConfig({
  ...viteConfig,
  server: { fs: { allow: [".."] } },
  optimizeDeps: { include: ["pdfjs-dist", "pdf-lib", "bwip-js/generic"] },
  test: {
    include: ["../bench/**/*.bench.browser.ts"],
    testTimeout: 600_000,
    browser: {
      enabled: true,
      headless: true,
      screenshotFailures: false,
      provider: playwright({ launchOptions: { executablePath: "/usr/bin/chromium", args: chromiumArgs } }),
      instances: [{ browser: "chromium" }],
    },
  },
});
