// Small rules the app and the extraction share.

/** Rounded to a whole number, halves upwards (595.5 → 596), as page sizes are shown. */
export const roundHalfUp = (value: number) => Math.floor(value + 0.5);

/** Whether a file's name says PDF: it ends in ".pdf" in any mix of cases. */
export const hasPdfName = (name: string) => name.toLowerCase().endsWith(".pdf");

/**
 * The name set apart from the text round it (between Unicode's first-strong isolate and pop
 * isolate), so that a name in a right-to-left script, or holding direction marks of its own, never
 * turns the rest of the line round.
 */
export const isolated = (name: string) => `\u2068${name}\u2069`;
