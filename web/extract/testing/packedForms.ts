// Bytes packed by the PDF filters the file scan undoes besides Flate, written as a PDF writer
// would: LZW codes (widened early, the table restarted before it fills), runs, and base-85 digits.

/** Writes codes of a given width, most significant bit first. */
class BitWriter {
  private readonly bytes: number[] = [];
  private bits = 0;
  private count = 0;

  write(code: number, width: number) {
    this.bits = (this.bits << width) | code;
    this.count += width;
    while (this.count >= 8) {
      this.bytes.push((this.bits >>> (this.count - 8)) & 255);
      this.count -= 8;
    }
    this.bits &= (1 << this.count) - 1;
  }

  done(): Buffer {
    if (this.count) this.bytes.push((this.bits << (8 - this.count)) & 255);
    return Buffer.from(this.bytes);
  }
}

/** Bytes as LZW codes: a clear code first, codes widened one entry early, the end code last. */
export function lzwPacked(data: Uint8Array): Buffer {
  const out = new BitWriter();
  const table = new Map<number, number>();
  let next = 258;
  let width = 9;
  out.write(256, width);
  // After each code written, the table gains an entry, as the reader's does one code later.
  const added = () => {
    next++;
    if (next >= 1 << width && width < 12) width++;
    if (next >= 4094) {
      out.write(256, width);
      table.clear();
      next = 258;
      width = 9;
    }
  };
  let word = -1;
  for (const b of data) {
    if (word < 0) {
      word = b;
      continue;
    }
    const longer = table.get(word * 256 + b);
    if (longer !== undefined) {
      word = longer;
      continue;
    }
    out.write(word, width);
    table.set(word * 256 + b, next);
    added();
    word = b;
  }
  if (word >= 0) {
    out.write(word, width);
    added();
  }
  out.write(257, width);
  return out.done();
}

/** Bytes in run-length form, every run a literal one of up to 128 bytes, and the end mark. */
export function runsPacked(data: Uint8Array): Buffer {
  const parts: Buffer[] = [];
  for (let at = 0; at < data.length; at += 128) {
    const run = data.subarray(at, at + 128);
    parts.push(Buffer.from([run.length - 1]), Buffer.from(run));
  }
  return Buffer.concat([...parts, Buffer.from([128])]);
}

/** Bytes as base-85 digits, four zeros as "z", lines of 75 digits, ended by "~>". */
export function base85Packed(data: Uint8Array): Buffer {
  const digits: string[] = [];
  for (let at = 0; at < data.length; at += 4) {
    const group = [...data.subarray(at, at + 4)];
    const kept = group.length;
    while (group.length < 4) group.push(0);
    let word = ((group[0] << 24) | (group[1] << 16) | (group[2] << 8) | group[3]) >>> 0;
    if (word === 0 && kept === 4) {
      digits.push("z");
      continue;
    }
    const five: string[] = [];
    for (let k = 0; k < 5; k++, word = Math.floor(word / 85)) five.unshift(String.fromCharCode(0x21 + (word % 85)));
    digits.push(five.slice(0, kept + 1).join(""));
  }
  return Buffer.from(`${digits.join("").replace(/(.{75})/g, "$1\n")}~>`, "latin1");
}
