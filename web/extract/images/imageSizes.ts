// The pixel sizes of the images a PDF file declares, read from its bytes: an image is a stream,
// and a stream's dictionary always stands in the file as text (never packed in an object stream,
// never encrypted), so its /Width and /Height are there to read. Used to say why a page came out
// blank when the PDF engine left out an image too large to decode.

const slash = 0x2f;

/** The number after `name` (a name token with its slash) at `at`, or undefined. */
function numberAfter(bytes: Uint8Array, at: number, name: number[]): number | undefined {
  for (let k = 0; k < name.length; k++) if (bytes[at + k] !== name[k]) return undefined;
  let i = at + name.length;
  // The name must end here: /Width, not /Widths.
  if (bytes[i] !== 0x20 && bytes[i] !== 0x0a && bytes[i] !== 0x0d && bytes[i] !== 0x09 && !(bytes[i] >= 0x30 && bytes[i] <= 0x39)) return undefined;
  while (bytes[i] === 0x20 || bytes[i] === 0x0a || bytes[i] === 0x0d || bytes[i] === 0x09) i++;
  let value = 0;
  let digits = 0;
  for (; bytes[i] >= 0x30 && bytes[i] <= 0x39 && digits < 10; i++, digits++) value = value * 10 + bytes[i] - 0x30;
  // A reference (12 0 R) is not a size.
  if (digits === 0 || (bytes[i] === 0x20 && bytes[i + 1] >= 0x30 && bytes[i + 1] <= 0x39)) return undefined;
  return value;
}

const codes = (text: string) => [...text].map((c) => c.charCodeAt(0));
const widthName = codes("/Width");
const heightName = codes("/Height");
/** How far apart a dictionary's /Width and /Height may stand, in bytes. */
const reach = 400;

/**
 * The file's /Width and /Height numbers, read a stretch of bytes at a time (so that a large file
 * can be read in parts between other work), and the largest image they declare.
 */
export class ImageSizeScan {
  // Every /Width and /Height with its position; each height is paired with the nearest width.
  private readonly widths: [number, number][] = [];
  private readonly heights: [number, number][] = [];

  constructor(private readonly bytes: Uint8Array) {}

  /** Reads the names that start in bytes `from` to `to` (exclusive). */
  read(from: number, to: number) {
    const { bytes } = this;
    for (let i = from; i < Math.min(to, bytes.length); i++) {
      if (bytes[i] !== slash) continue;
      const width = numberAfter(bytes, i, widthName);
      if (width !== undefined) this.widths.push([i, width]);
      else {
        const height = numberAfter(bytes, i, heightName);
        if (height !== undefined) this.heights.push([i, height]);
      }
    }
  }

  /** The width and height of the largest image (by pixels) among those read, or undefined. */
  largest(): [number, number] | undefined {
    const { widths } = this;
    let best: [number, number] | undefined;
    let w = 0;
    for (const [at, height] of this.heights) {
      while (w + 1 < widths.length && Math.abs(widths[w + 1][0] - at) <= Math.abs(widths[w][0] - at)) w++;
      const near = widths[w];
      if (!near || Math.abs(near[0] - at) > reach) continue;
      if (!best || near[1] * height > best[0] * best[1]) best = [near[1], height];
    }
    return best;
  }
}

/** The width and height of the largest image (by pixels) the file declares, or undefined. */
export function largestImageSize(bytes: Uint8Array): [number, number] | undefined {
  const scan = new ImageSizeScan(bytes);
  scan.read(0, bytes.length);
  return scan.largest();
}
