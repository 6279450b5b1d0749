// The stored options: one JSON object in the page's local storage, and the printer's resolution
// in a cookie as well. Each run of the launcher serves the page on a new port, a new origin with
// empty storage; cookies of 127.0.0.1 are shared by all its ports, so the resolution, a fact about
// the user's printer, outlives the run.
import type { Settings } from "../shared/types";

export const settingsKey = "parcelot-settings";
const defaults = (): Settings => ({ autoPrint: false, printerDpi: 203 });
export const printerDpis = [203, 300] as const;

/** The cookie that remembers the printer's resolution across runs. */
export const printerDpiCookie = "parcelot-printer-dpi";

/** The page's cookies: read all as one text, write one. */
export interface CookieJar {
  read(): string;
  write(cookie: string): void;
}

const documentCookies: CookieJar = {
  read: () => (typeof document === "undefined" ? "" : document.cookie),
  write: (cookie) => {
    if (typeof document !== "undefined") document.cookie = cookie;
  },
};

/** The printer's resolution the cookie remembers, when it holds one a printer has. */
function rememberedDpi(cookies: CookieJar): Settings["printerDpi"] | undefined {
  try {
    const value = cookies.read().split(";").map((part) => part.trim().split("=")).find(([name]) => name === printerDpiCookie)?.[1];
    const dpi = Number(value);
    return printerDpis.find((known) => known === dpi);
  } catch {
    return undefined;
  }
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** The stored settings over the defaults; the defaults when nothing usable is stored. The cookie's resolution, the latest chosen in any run, wins. */
export function loadSettings(storage: () => Storage = () => window.localStorage, cookies: CookieJar = documentCookies): Settings {
  const settings = storedSettings(storage);
  const dpi = rememberedDpi(cookies);
  return dpi ? { ...settings, printerDpi: dpi } : settings;
}

function storedSettings(storage: () => Storage): Settings {
  try {
    const text = storage().getItem(settingsKey);
    if (!text) return defaults();
    const parsed: unknown = JSON.parse(text);
    if (!isRecord(parsed)) return defaults();
    const settings = { ...defaults(), ...parsed };
    if (typeof settings.autoPrint !== "boolean") settings.autoPrint = false;
    if (!printerDpis.includes(settings.printerDpi)) settings.printerDpi = 203;
    return settings;
  } catch {
    return defaults();
  }
}

/** Writes the settings, and the resolution into its cookie for a year; a storage that refuses is left alone. */
export function saveSettings(settings: Settings, storage: () => Storage = () => window.localStorage, cookies: CookieJar = documentCookies): void {
  try {
    storage().setItem(settingsKey, JSON.stringify(settings));
  } catch {
    // Storage full or unavailable: the option lasts for this page only.
  }
  try {
    cookies.write(`${printerDpiCookie}=${settings.printerDpi}; Max-Age=31536000; Path=/; SameSite=Strict`);
  } catch {
    // Cookies refused: the resolution is remembered for this run only.
  }
}
