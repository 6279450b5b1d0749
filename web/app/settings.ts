// The stored options: one JSON object in the page's local storage.
import type { Settings } from "../shared/types";

export const settingsKey = "parcelot-settings";
const defaults = (): Settings => ({ autoPrint: false, printerDpi: 203 });
export const printerDpis = [203, 300] as const;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** The stored settings over the defaults; the defaults when nothing usable is stored. */
export function loadSettings(storage: () => Storage = () => window.localStorage): Settings {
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

/** Writes the settings; a storage that refuses is left alone. */
export function saveSettings(settings: Settings, storage: () => Storage = () => window.localStorage): void {
  try {
    storage().setItem(settingsKey, JSON.stringify(settings));
  } catch {
    // Storage full or unavailable: the option lasts for this page only.
  }
}
