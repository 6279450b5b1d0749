import { defineConfig } from "@playwright/test";
import { chromiumArgs } from "./vitest.config.ts";

// End-to-end tests run the real launcher and drive Debian's Chromium against it.
export default defineConfig({
  testDir: "e2e",
  testMatch: "**/*.test.ts",
  workers: 1,
  timeout: 60_000,
  reporter: [["list"]],
  outputDir: "test-results",
  use: {
    browserName: "chromium",
    headless: true,
    launchOptions: { executablePath: "/usr/bin/chromium", args: chromiumArgs },
  },
  // Printing through a real driver runs apart from the page tests (make test runs it beside others).
  projects: [
    { name: "pages", testIgnore: "**/printer.test.ts", outputDir: "test-results/pages" },
    // A job goes through a print spooler, a display server and a headful browser of their own. A
    // Firefox job once printed a page whose code did not read, and did not again in many runs, so
    // a failing test runs once more (and is reported as flaky, its pages attached).
    { name: "printer", testMatch: "**/printer.test.ts", outputDir: "test-results/printer", retries: 1 },
  ],
});
