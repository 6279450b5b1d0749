// The web-font stylesheet is linked with a media value that never matches the screen, so that a
// font service that is slow or never answers cannot hold back the page's first paint or this
// module. Once the module runs, the stylesheet applies to every medium; until the fonts arrive,
// text shows in the fallback families.

/** Lets the page's web-font stylesheet apply. */
export function applyWebFonts(doc: Document = document): void {
  for (const link of doc.querySelectorAll<HTMLLinkElement>('link[rel="stylesheet"][href*="/css2?"]')) link.media = "all";
}
