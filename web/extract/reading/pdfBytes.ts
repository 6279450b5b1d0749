// The PDF syntax's classes of bytes, as the file scans read them.

/** White space: space, line feed, carriage return, tab, form feed and NUL. */
export const isWhite = (b: number) => b === 0x20 || b === 0x0a || b === 0x0d || b === 0x09 || b === 0x0c || b === 0x00;

/** The value of a hexadecimal digit, either case; -1 for any other byte. */
export const hexDigit = (b: number) => (b >= 0x30 && b <= 0x39 ? b - 0x30 : b >= 0x41 && b <= 0x46 ? b - 0x37 : b >= 0x61 && b <= 0x66 ? b - 0x57 : -1);

/** The bytes of a text of the syntax's own characters (keywords, names, numbers). */
export const bytesOfText = (text: string) => Uint8Array.from(text, (c) => c.charCodeAt(0));
