import { playwright } from "@vitest/browser-playwright";
import { defineConfig } from "vitest/config";
import viteConfig from "./vite.config.ts";

// Chromium from Debian; the machine's network is closed, so keep the browser from calling out.
export const chromiumArgs = [
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

/** Vitest's browser mode in Debian's headless Chromium, driven by Playwright. */
export const chromiumBrowser = {
  enabled: true,
  headless: true,
  screenshotFailures: false,
  provider: playwright({ launchOptions: { executablePath: "/usr/bin/chromium", args: chromiumArgs } }),
  instances: [{ browser: "chromium" as const }],
};

export default defineConfig({
  ...viteConfig,
  // Pre-bundled up front, so the browser tests are not reloaded halfway through a run.
  optimizeDeps: { include: ["pdf-lib", "pdfjs-dist", "react", "react-dom", "react-dom/client", "@zxing/library", "bwip-js/generic"] },
  test: {
    projects: [
      {
        extends: true,
        test: {
          name: "node",
          environment: "node",
          // PDF.js's own build needs a newer Node; its legacy build exports the same tables.
          alias: [{ find: /^pdfjs-dist$/, replacement: "pdfjs-dist/legacy/build/pdf.mjs" }],
          include: ["**/*.test.ts", "../tools/**/*.test.mjs"],
          exclude: ["**/*.browser.test.*", "e2e/**", "**/node_modules/**"],
        },
      },
      {
        extends: true,
        test: {
          name: "browser",
          include: ["**/*.browser.test.{ts,tsx}"],
          globalSetup: ["extract/testing/testPdfs.setup.ts"],
          exclude: ["**/node_modules/**"],
          browser: chromiumBrowser,
        },
      },
    ],
  },
});
