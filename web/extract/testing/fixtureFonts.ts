// The typefaces test PDFs embed, so that their text renders the same on every machine whatever
// fonts it has installed: a PDF that only names Helvetica is drawn with the machine's own fonts.
// Liberation Sans (metrically the same as Helvetica) comes with the PDF engine's package.
import fontkit from "@pdf-lib/fontkit";
import type { PDFDocument, PDFFont } from "pdf-lib";

const fontUrls = {
  regular: new URL("../../node_modules/pdfjs-dist/standard_fonts/LiberationSans-Regular.ttf", import.meta.url),
  bold: new URL("../../node_modules/pdfjs-dist/standard_fonts/LiberationSans-Bold.ttf", import.meta.url),
};
type Weight = keyof typeof fontUrls;

const loaded = new Map<Weight, Promise<Uint8Array>>();

// Read from the file system under Node (end-to-end tests), fetched from the dev server in the browser.
async function readFont(url: URL): Promise<Uint8Array> {
  if (url.protocol === "file:") {
    const fs = "node:fs/promises";
    const { readFile } = (await import(/* @vite-ignore */ fs)) as typeof import("node:fs/promises");
    return new Uint8Array(await readFile(url));
  }
  return new Uint8Array(await (await fetch(url)).arrayBuffer());
}

/** The document's regular and bold text faces, embedded (subset to the glyphs used). */
export async function embedFixtureFonts(doc: PDFDocument): Promise<{ regular: PDFFont; bold: PDFFont }> {
  doc.registerFontkit(fontkit);
  const embed = (weight: Weight) => {
    if (!loaded.has(weight)) loaded.set(weight, readFont(fontUrls[weight]));
    return loaded.get(weight)!.then((bytes) => doc.embedFont(bytes, { subset: true }));
  };
  const [regular, bold] = await Promise.all([embed("regular"), embed("bold")]);
  return { regular, bold };
}
