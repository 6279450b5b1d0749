// RC4, the cipher of the PDF standard security handler's older revisions; the browser's own
// cryptography has none.

/** An RC4 cipher under a key: each call carries on the key stream where the last left off. */
export function rc4(key: Uint8Array): (data: Uint8Array) => Uint8Array<ArrayBuffer> {
  const s = new Uint8Array(256).map((_, k) => k);
  for (let i = 0, j = 0; i < 256; i++) {
    j = (j + s[i] + key[i % key.length]) & 255;
    const t = s[i];
    s[i] = s[j];
    s[j] = t;
  }
  let [i, j] = [0, 0];
  return (data) => {
    const out = new Uint8Array(data.length);
    for (let k = 0; k < data.length; k++) {
      i = (i + 1) & 255;
      j = (j + s[i]) & 255;
      const t = s[i];
      s[i] = s[j];
      s[j] = t;
      out[k] = data[k] ^ s[(s[i] + s[j]) & 255];
    }
    return out;
  };
}
