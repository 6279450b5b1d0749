import { describe, expect, it } from "vitest";
import { loadSettings, saveSettings, settingsKey } from "./settings";

describe("settings storage", () => {
  const memory = (initial?: string) => {
    const data = new Map<string, string>(initial === undefined ? [] : [[settingsKey, initial]]);
    const storage = { getItem: (k: string) => data.get(k) ?? null, setItem: (k: string, v: string) => void data.set(k, v) };
    return { data, storage: () => storage as unknown as Storage };
  };

  it.each([
    ["nothing stored", undefined, { autoPrint: false }],
    ["an empty text", "", { autoPrint: false }],
    ["text that is not JSON", "{oops", { autoPrint: false }],
    ["the option on", '{"autoPrint":true}', { autoPrint: true }],
    ["unknown keys, carried along", '{"autoPrint":true,"zoom":2}', { autoPrint: true, zoom: 2 }],
    ["a missing option", '{"zoom":2}', { autoPrint: false, zoom: 2 }],
    ["JSON that is not an object", '"text"', { autoPrint: false }],
    ["an array", "[true]", { autoPrint: false }],
    ["an option that is not a boolean", '{"autoPrint":"yes"}', { autoPrint: false }],
  ])("%s", (_, stored, expected) => {
    expect(loadSettings(memory(stored).storage)).toEqual(expected);
  });

  it("falls back to the defaults when storage cannot be read, and ignores a refused write", () => {
    const throwing = () => {
      throw new DOMException("denied", "SecurityError");
    };
    expect(loadSettings(throwing)).toEqual({ autoPrint: false });
    expect(() => saveSettings({ autoPrint: true }, throwing)).not.toThrow();
    const { data, storage } = memory();
    saveSettings({ autoPrint: true, zoom: 2 }, storage);
    expect(data.get(settingsKey)).toBe('{"autoPrint":true,"zoom":2}');
  });
});
