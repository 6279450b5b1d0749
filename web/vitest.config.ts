import { readFileSync } from "node:fs";
import { playwright } from "@vitest/browser-playwright";
import { defineConfig, type Plugin } from "vitest/config";
import viteConfig from "./vite.config.ts";

/**
 * The PDF engine's worker as the built app serves it: the file itself. The dev server would add
 * its client and an inline source map (6.8 MB) to every worker a document starts, a quarter of a
 * second each.
 */
function rawPdfWorker(): Plugin {
  const path = "/node_modules/pdfjs-dist/build/pdf.worker.min.mjs";
  return {
    name: "raw-pdf-worker",
    apply: "serve",
    configureServer(server) {
      const body = readFileSync(new URL(`.${path}`, import.meta.url));
      server.middlewares.use((request, response, next) => {
        if (request.url !== path) return next();
        response.setHeader("Content-Type", "text/javascript");
        response.setHeader("Cache-Control", "max-age=3600");
        response.end(body);
      });
    },
  };
}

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
  plugins: [...(viteConfig.plugins ?? []), rawPdfWorker()],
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
          // Generated sheets: SHEETS=N SEED=S runs N of them from seed S, beside the fixed ones.
          provide: { sheets: Number(process.env.SHEETS ?? 0), sheetSeed: Number(process.env.SEED ?? 0) },
          exclude: ["**/node_modules/**"],
          browser: chromiumBrowser,
        },
      },
    ],
  },
});
