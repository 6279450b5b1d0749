import { describe, expect, it } from "vitest";
import { ImageSizeScan, largestImageSize } from "./imageSizes";

const bytes = (text: string) => new TextEncoder().encode(text);

describe("largestImageSize", () => {
  it.each<[string, string, [number, number] | undefined]>([
    ["one image", "5 0 obj\n<< /Type /XObject /Subtype /Image /Width 20000 /Height 30000 /BitsPerComponent 1 >>\nstream", [20000, 30000]],
    ["the largest of two, height first in one", "<</Subtype/Image/Width 400/Height 600>> <</Subtype/Image/Height 1800/Width 1200>>", [1200, 1800]],
    ["a font's /Widths is not a width", "<< /Widths [500 600] /FirstChar 32 >> << /Height 12 >>", undefined],
    ["sizes given by reference are not read", "<< /Width 12 0 R /Height 13 0 R >>", undefined],
    ["a width far from any height is not paired", `<< /Width 9000 >>${" ".repeat(1000)}<< /Height 9000 >>`, undefined],
    ["no images", "%PDF-1.7\n1 0 obj << /Type /Catalog >> endobj", undefined],
  ])("%s", (_, text, expected) => {
    expect(largestImageSize(bytes(text))).toEqual(expected);
  });
});

describe("ImageSizeScan", () => {
  it.each([1, 3, 7, 64])("read %i bytes at a time, names across the stretches' ends, gives the largest as one read does", (stretch) => {
    const file = bytes("<</Subtype/Image/Width 400/Height 600>> junk <</Subtype/Image/Height 1800/Width 1200>> << /Widths [5] >>");
    const scan = new ImageSizeScan(file);
    for (let from = 0; from < file.length; from += stretch) scan.read(from, from + stretch);
    expect(scan.largest()).toEqual([1200, 1800]);
  });
});
