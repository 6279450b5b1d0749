import { describe, expect, it } from "vitest";
import { type CookieJar, loadSettings, printerDpiCookie, saveSettings, settingsKey } from "./settings";

describe("settings storage", () => {
  const memory = (initial?: string) => {
    const data = new Map<string, string>(initial === undefined ? [] : [[settingsKey, initial]]);
    const storage = { getItem: (k: string) => data.get(k) ?? null, setItem: (k: string, v: string) => void data.set(k, v) };
    return { data, storage: () => storage as unknown as Storage };
  };

  it.each([
    ["nothing stored", undefined, { autoPrint: false, printerDpi: 203 }],
    ["an empty text", "", { autoPrint: false, printerDpi: 203 }],
    ["text that is not JSON", "{oops", { autoPrint: false, printerDpi: 203 }],
    ["the option on", '{"autoPrint":true}', { autoPrint: true, printerDpi: 203 }],
    ["a 300 dpi printer", '{"autoPrint":false,"printerDpi":300}', { autoPrint: false, printerDpi: 300 }],
    ["a resolution no printer has", '{"printerDpi":600}', { autoPrint: false, printerDpi: 203 }],
    ["a resolution as text", '{"printerDpi":"300"}', { autoPrint: false, printerDpi: 203 }],
    ["unknown keys, carried along", '{"autoPrint":true,"zoom":2}', { autoPrint: true, printerDpi: 203, zoom: 2 }],
    ["a missing option", '{"zoom":2}', { autoPrint: false, printerDpi: 203, zoom: 2 }],
    ["JSON that is not an object", '"text"', { autoPrint: false, printerDpi: 203 }],
    ["an array", "[true]", { autoPrint: false, printerDpi: 203 }],
    ["an option that is not a boolean", '{"autoPrint":"yes"}', { autoPrint: false, printerDpi: 203 }],
  ])("%s", (_, stored, expected) => {
    expect(loadSettings(memory(stored).storage)).toEqual(expected);
  });

  it("falls back to the defaults when storage cannot be read, and ignores a refused write", () => {
    const throwing = () => {
      throw new DOMException("denied", "SecurityError");
    };
    expect(loadSettings(throwing)).toEqual({ autoPrint: false, printerDpi: 203 });
    expect(() => saveSettings({ autoPrint: true, printerDpi: 203 }, throwing)).not.toThrow();
    const { data, storage } = memory();
    saveSettings({ autoPrint: true, printerDpi: 300, zoom: 2 }, storage);
    expect(data.get(settingsKey)).toBe('{"autoPrint":true,"printerDpi":300,"zoom":2}');
  });

  describe("the resolution remembered in a cookie across runs", () => {
    const jar = (text: string): CookieJar & { written: string[] } => {
      const written: string[] = [];
      return { written, read: () => text, write: (cookie) => void written.push(cookie) };
    };
    it.each([
      ["a new run: nothing stored, the cookie says 300", undefined, `${printerDpiCookie}=300`, 300],
      ["the cookie is the latest choice and wins over storage", '{"printerDpi":203}', `other=1; ${printerDpiCookie}=300`, 300],
      ["no cookie: the stored resolution", '{"printerDpi":300}', "", 300],
      ["a cookie with a resolution no printer has", '{"printerDpi":300}', `${printerDpiCookie}=600`, 300],
      ["a cookie of text", undefined, `${printerDpiCookie}=fast`, 203],
    ] as const)("%s", (_, stored, cookie, dpi) => {
      expect(loadSettings(memory(stored).storage, jar(cookie)).printerDpi).toBe(dpi);
    });

    it("is written, for a year and this host's every path, whenever the settings are", () => {
      const cookies = jar("");
      saveSettings({ autoPrint: false, printerDpi: 300 }, memory().storage, cookies);
      expect(cookies.written).toEqual([`${printerDpiCookie}=300; Max-Age=31536000; Path=/; SameSite=Strict`]);
    });
  });
});
