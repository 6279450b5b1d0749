// The page as the launcher serves it, in Chromium.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { expect, test } from "@playwright/test";
import { ccittPdf, jbig2LabelPdf, jpxLabelPdf } from "../extract/testing/encodedLabels";
import { type RunningLauncher, startLauncher } from "./launcher";
import { dialogContains, dropFiles } from "./road";

let launcher: RunningLauncher;
test.beforeEach(async () => {
  launcher = await startLauncher();
});
test.afterEach(async () => {
  expect(await launcher.stop()).toBe(0);
});

test("every request the page makes to the launcher succeeds, and the worker module can start", async ({ page }) => {
  const statuses: string[] = [];
  page.on("response", (response) => {
    if (response.url().startsWith(launcher.url)) statuses.push(`${response.status()} ${response.url()}`);
  });
  await page.goto(launcher.url, { waitUntil: "load" });
  expect(statuses.length).toBeGreaterThanOrEqual(3);
  expect(statuses.filter((s) => !s.startsWith("200 "))).toEqual([]);

  const listing = await (await page.request.get(`${launcher.url}assets/`)).text();
  const worker = /href="(pdf\.worker\.min-[^"]+\.mjs)"/.exec(listing)?.[1];
  expect(worker).toBeTruthy();
  const response = await page.request.get(`${launcher.url}assets/${worker}`);
  expect(response.headers()["content-type"]).toBe("text/javascript; charset=utf-8");
  const started = await page.evaluate(async (url) => {
    return new Promise<string>((done) => {
      const w = new Worker(url, { type: "module" });
      w.onerror = () => done("error");
      w.onmessage = () => done("message");
      setTimeout(() => done("running"), 1500);
    });
  }, `${launcher.url}assets/${worker}`);
  expect(started).not.toBe("error");
});

test("labels in JBIG2 and JPEG 2000 are read with the engine's decoders from the launcher, nothing fetched elsewhere", async ({ page }) => {
  const dir = mkdtempSync(join(tmpdir(), "parcelot-decoders-"));
  const files = await (async () => {
    try {
      const ccitt = ccittPdf(dir, "label", 800, 1200, [288, 432, 36, 324]);
      return [{ name: "jbig2.pdf", bytes: await jbig2LabelPdf(ccitt) }, { name: "jpx.pdf", bytes: await jpxLabelPdf(dir) }];
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  })();
  const requests: string[] = [];
  page.on("request", (request) => requests.push(request.url()));
  await page.route(/^https?:\/\/(?!127\.0\.0\.1)/, (route) => route.abort());
  await page.goto(launcher.url);
  for (const file of files) {
    await dropFiles(page, [{ ...file, type: "application/pdf" }]);
    await dialogContains(page, "Ready to print");
    await page.getByRole("button", { name: /Cancel/ }).click();
  }
  const decoders = requests.filter((url) => url.endsWith(".wasm"));
  expect(decoders.map((url) => url.slice(url.lastIndexOf("/") + 1)).sort()).toEqual(expect.arrayContaining(["jbig2.wasm", "openjpeg.wasm"]));
  expect(decoders.every((url) => url.startsWith(`${launcher.url}wasm/`))).toBe(true);
  expect(requests.filter((url) => !url.startsWith(launcher.url) && !url.startsWith("https://fonts.bunny.net/"))).toEqual([]);
});

test("the page wears the paper colour and prints blank", async ({ page }) => {
  await page.goto(launcher.url);
  await expect(page.locator("#root > *")).toHaveCount(1);
  const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  expect(background).toBe("rgb(244, 247, 250)");

  await page.emulateMedia({ media: "print" });
  const visible = await page.evaluate(() =>
    [...document.body.querySelectorAll("*")].filter((e) => getComputedStyle(e).visibility !== "hidden").length,
  );
  expect(visible).toBe(0);
  const pdf = await page.pdf();
  expect(pdf.subarray(0, 5).toString()).toBe("%PDF-");
});

const fontHost = "https://fonts.bunny.net/**";

test("a font service that never answers holds up neither the page nor the sample", async ({ page }) => {
  await page.route(fontHost, () => {}); // every request to the font host stays open
  await page.goto(launcher.url, { waitUntil: "commit" });
  const sample = page.getByRole("button", { name: "Try sample label" });
  await expect(sample).toBeVisible({ timeout: 2000 });
  await sample.click();
  await expect(page.getByRole("dialog")).toContainText("Ready to print", { timeout: 5000 });
});

test("the display and mono families apply once the font service answers", async ({ page }) => {
  const font = readFileSync(new URL("../node_modules/pdfjs-dist/standard_fonts/LiberationSans-Regular.ttf", import.meta.url));
  const css = ["Archivo", "IBM Plex Mono"]
    .map((family) => `@font-face{font-family:"${family}";src:url(https://fonts.bunny.net/test.ttf) format("truetype")}`)
    .join("");
  await page.route(fontHost, (route) =>
    route.request().url().endsWith(".ttf")
      ? route.fulfill({ body: font, contentType: "font/ttf", headers: { "Access-Control-Allow-Origin": "*" } })
      : route.fulfill({ body: css, contentType: "text/css" }),
  );
  await page.goto(launcher.url);
  await expect(page.getByRole("heading", { name: "Parcelot" })).toBeVisible();
  const loaded = await page.evaluate(async () => {
    await document.fonts.ready;
    return [...document.fonts].filter((f) => f.status === "loaded").map((f) => f.family.replace(/"/g, "")).sort();
  });
  expect(loaded).toEqual(["Archivo", "IBM Plex Mono"]);
});
