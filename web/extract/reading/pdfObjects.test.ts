import { describe, expect, it } from "vitest";
import { objectAt } from "./pdfObjects";

describe("PDF objects read from bytes", () => {
  const read = (text: string) => objectAt(Buffer.from(text, "latin1"), 0);
  it.each<[string, unknown]>([
    ["12 0 R", { object: 12, generation: 0 }],
    ["-4 ", -4],
    ["[1 2 R /N (a\\)b) <4142>]", [{ object: 1, generation: 2 }, { name: "N" }, new Uint8Array([97, 41, 98]), new Uint8Array([65, 66])]],
    ["(a(b)c\\051\\n\\\nd)", new Uint8Array([...Buffer.from("a(b)c)\nd")])],
    ["<41 4>", new Uint8Array([0x41, 0x40])],
    ["<< /V 5 /CF << /StdCF << /CFM /AESV3 >> >> /O <00ff> /Meta false >>", new Map<string, unknown>([
      ["V", 5], ["CF", new Map([["StdCF", new Map([["CFM", { name: "AESV3" }]])]])], ["O", new Uint8Array([0, 255])], ["Meta", false],
    ])],
    ["<< /Broken ", undefined],
  ])("%s", (text, value) => {
    expect(read(text)).toEqual(value);
  });
});
