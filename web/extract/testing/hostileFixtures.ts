// The files that make reading work hard, as the browser tests know them: their names, where the
// global set-up writes them (a folder under the web root that git and the build ignore), and the
// codes their labels carry.
import type { Barcode } from "./barcodes";

export type HostilePdf = "hugeBitLabel" | "hugeRgbLabel" | "largeRgbLabel" | "manyRectangles" | "manyBlankPages" | "longPath" | "hugeGlyph" | "manyGlyphs"
  | "onceCompressedBomb" | "twiceCompressedBomb" | "largeTwiceCompressedBomb" | "hexWrappedBomb" | "runLengthWrappedBomb"
  | "base85WrappedBomb" | "lzwWrappedBomb" | "encryptedBomb" | "paddedDictionaryBomb" | "strayKeywordBomb" | "largeFile" | "meshShading";

export const hostileFolder = "test-results/hostile";

export const hugeBitCode: Barcode = { symbology: "code128", text: "HUGE1BIT0001" };
export const hugeRgbCode: Barcode = { symbology: "code128", text: "HUGERGB00002" };
export const largeRgbCode: Barcode = { symbology: "code128", text: "LARGERGB0003" };

/** The file as a dropped PDF, fetched from the test server. */
export async function hostileFile(name: HostilePdf): Promise<File> {
  const bytes = await (await fetch(`/${hostileFolder}/${name}.pdf`)).arrayBuffer();
  return new File([bytes], `${name}.pdf`, { type: "application/pdf" });
}
