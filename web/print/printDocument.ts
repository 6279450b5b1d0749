// The document a print job writes into its frame: one 4 × 6 inch page holding only the label.

const escapeAttribute = (text: string) => text.replace(/&/g, "&amp;").replace(/"/g, "&quot;");

export function printDocument(imageUrl: string): string {
  return (
    "<!doctype html><html><head><title>Shipping label</title><style>" +
    "@page{size:4in 6in;margin:0}" +
    "html,body{margin:0;padding:0;width:4in;height:6in;background:#fff}" +
    "img{display:block;width:4in;height:6in;object-fit:contain}" +
    `</style></head><body><img src="${escapeAttribute(imageUrl)}" alt="Shipping label"></body></html>`
  );
}
