import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import { md5 } from "./md5";

describe("MD5", () => {
  it.each(["", "abc", "a".repeat(55), "a".repeat(56), "a".repeat(64), "label ".repeat(1000)])("of %#", (text) => {
    expect(Buffer.from(md5(Buffer.from(text))).toString("hex")).toBe(createHash("md5").update(text).digest("hex"));
  });
});
