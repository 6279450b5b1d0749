// The document a print job writes into its frame: one 4 × 6 inch page for each label, holding only
// that label.

const escapeAttribute = (text: string) => text.replace(/&/g, "&amp;").replace(/"/g, "&quot;");

export function printDocument(imageUrls: readonly string[]): string {
  // Each image after the first starts a page of its own; a single label's document has no such rule.
  const pageBreaks = imageUrls.length > 1 ? "img+img{break-before:page}" : "";
  const images = imageUrls.map((url) => `<img src="${escapeAttribute(url)}" alt="Shipping label">`).join("");
  return (
    "<!doctype html><html><head><title>Shipping label</title><style>" +
    "@page{size:4in 6in;margin:0}" +
    "html,body{margin:0;padding:0;width:4in;height:6in;background:#fff}" +
    // The images are on the printer's own dots: drawn without smoothing, so each stays one dot.
    "img{display:block;width:4in;height:6in;object-fit:contain;image-rendering:pixelated}" +
    pageBreaks +
    `</style></head><body>${images}</body></html>`
  );
}
