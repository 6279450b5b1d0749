// What the print document puts on paper, as Chromium prints it.
import { expect, test } from "@playwright/test";
import { printDocument } from "../print/printDocument";

test("the print document is one margin-free 4 × 6 inch page filled by the label", async ({ page }) => {
  const label = await page.evaluate(() => {
    const canvas = document.createElement("canvas");
    canvas.width = 1200;
    canvas.height = 1800;
    const context = canvas.getContext("2d")!;
    context.fillStyle = "#000";
    context.fillRect(0, 0, 1200, 1800);
    return canvas.toDataURL("image/png");
  });
  await page.setContent(printDocument([label]));
  await page.locator("img").evaluate((img: HTMLImageElement) => img.decode());
  const box = await page.locator("img").boundingBox();
  expect(box).toEqual({ x: 0, y: 0, width: 384, height: 576 }); // 4 × 6 in at 96 CSS px per inch

  const pdf = (await page.pdf({ preferCSSPageSize: true, printBackground: true })).toString("latin1");
  expect(pdf.match(/\/Type\s*\/Page\b/g)).toHaveLength(1);
  expect(pdf).toMatch(/\/MediaBox\s*\[\s*0\s+0\s+288\s+432\s*\]/);
});

test("a sheet's labels print as one margin-free 4 × 6 inch page each, with no blank page", async ({ page }) => {
  const labels = await page.evaluate(() =>
    ["#000", "#f00", "#0f0", "#00f"].map((colour) => {
      const canvas = document.createElement("canvas");
      canvas.width = 1200;
      canvas.height = 1800;
      const context = canvas.getContext("2d")!;
      context.fillStyle = colour;
      context.fillRect(0, 0, 1200, 1800);
      return canvas.toDataURL("image/png");
    }),
  );
  await page.setContent(printDocument(labels));
  await page.locator("img").evaluateAll((images: HTMLImageElement[]) => Promise.all(images.map((img) => img.decode())));
  const pdf = (await page.pdf({ preferCSSPageSize: true, printBackground: true })).toString("latin1");
  expect(pdf.match(/\/Type\s*\/Page\b/g)).toHaveLength(4);
  expect(pdf.match(/\/MediaBox\s*\[\s*0\s+0\s+288\s+432\s*\]/g)).toHaveLength(4);
});
