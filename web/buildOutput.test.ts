// The built asset tree that the launcher embeds.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, relative } from "node:path";
import { describe, expect, it } from "vitest";

const dist = new URL("./dist/", import.meta.url).pathname;
const list = (dir: string): string[] =>
  readdirSync(dir).flatMap((name) => {
    const full = join(dir, name);
    return statSync(full).isDirectory() ? list(full) : [relative(dist, full)];
  });

describe("built tree", () => {
  const files = list(dist).sort();
  const html = readFileSync(join(dist, "index.html"), "utf8");
  const hash = "[A-Za-z0-9_-]{8}";
  const moduleName = files.find((f) => new RegExp(`^assets/index-${hash}\\.js$`).test(f));
  const styleName = files.find((f) => new RegExp(`^assets/index-${hash}\\.css$`).test(f));
  const workerName = files.find((f) => new RegExp(`^assets/pdf\\.worker\\.min-${hash}\\.mjs$`).test(f));
  const searchName = files.find((f) => new RegExp(`^assets/labelSearch\\.worker-${hash}\\.js$`).test(f));
  const rendererName = files.find((f) => new RegExp(`^assets/pdf\\.renderer\\.min-${hash}\\.mjs$`).test(f));

  it("holds exactly the page, the icon, the sample, five hashed assets and the PDF engine's decoders", () => {
    expect([moduleName, styleName, workerName, searchName, rendererName].every(Boolean)).toBe(true);
    const decoders = ["jbig2.wasm", "openjpeg.wasm", "qcms_bg.wasm", "LICENSE_JBIG2", "LICENSE_OPENJPEG", "LICENSE_QCMS",
      "LICENSE_PDFJS_JBIG2", "LICENSE_PDFJS_OPENJPEG", "LICENSE_PDFJS_QCMS"].map((name) => `wasm/${name}`);
    expect(files).toEqual(["favicon.svg", "index.html", "sample-label.pdf", moduleName, styleName, workerName, searchName, rendererName, ...decoders].sort());
    expect(readFileSync(join(dist, "sample-label.pdf"))).toEqual(
      readFileSync(new URL("./public/sample-label.pdf", import.meta.url)),
    );
  });

  it("writes the page document in order, with relative references and no inline code", () => {
    const tags = [...html.matchAll(/<(meta|link|title|script|div)\b[^>]*>/g)].map((m) => m[0]);
    expect(tags).toEqual([
      '<meta charset="UTF-8" />',
      '<link rel="icon" type="image/svg+xml" href="./favicon.svg" />',
      '<meta name="viewport" content="width=device-width, initial-scale=1.0" />',
      "<title>",
      '<link rel="preconnect" href="https://fonts.bunny.net" />',
      '<link rel="preconnect" href="https://fonts.bunny.net" crossorigin />',
      // Linked for print only, so that it cannot block the first paint; the module applies it.
      expect.stringMatching(
        /^<link\s+rel="stylesheet"\s+href="https:\/\/fonts\.bunny\.net\/css2\?family=Archivo:wght@400;500;600;700&family=IBM\+Plex\+Mono:wght@400;500&display=swap"\s+media="print"\s*\/>$/,
      ),
      `<script type="module" crossorigin src="./${moduleName}">`,
      `<link rel="stylesheet" crossorigin href="./${styleName}">`,
      '<div id="root">',
    ]);
    expect(html).toMatch(/^<!doctype html>\n<html lang="en">/);
    expect(html).toContain("<title>Parcelot</title>");
    expect(html).toMatch(/<body>\s*<div id="root"><\/div>\s*<\/body>/);
    expect(html).not.toMatch(/<style|<script>|style=/);
  });

  it("lets the module find the workers beside itself", () => {
    const module = readFileSync(join(dist, moduleName!), "utf8");
    expect(module).toContain(workerName!.replace("assets/", ""));
    expect(module).toContain(searchName!.replace("assets/", ""));
  });

  it("carries the theme, the own classes after the utilities and the print rule", () => {
    const css = readFileSync(join(dist, styleName!), "utf8").replace(/\s+/g, " ");
    for (const token of ["--color-ink:#0b1f33", "--color-paper:#f4f7fa", "--color-mist:#e4ebf2",
      "--color-signal:#e85d04", "--color-signal-dark:#c44d03", '--font-display:"Archivo"',
      '--font-mono:"IBM Plex Mono"']) {
      expect(css).toContain(token);
    }
    const utilities = css.indexOf("@layer utilities");
    for (const own of [".app-shell{", ".paper-grid{", ".animate-fade{", ".animate-rise{", "@keyframes fade-up",
      "@keyframes rise"]) {
      expect(css.indexOf(own), own).toBeGreaterThan(utilities);
    }
    expect(css).toMatch(/@media print\{body \*\{visibility:hidden\}\}/);
    expect(css).not.toContain("sourceMappingURL");
  });
});
