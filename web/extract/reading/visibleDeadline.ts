// A time limit that counts only while the page is visible. A hidden tab does not draw (the PDF
// engine renders a page in animation frames, which a hidden tab does not get), so a file read
// while the tab is in the background is given its time once the tab is shown again.

/** What the deadline needs of the document. */
export interface PageVisibility {
  readonly hidden: boolean;
  addEventListener(type: "visibilitychange", listener: () => void): void;
  removeEventListener(type: "visibilitychange", listener: () => void): void;
}

/**
 * Calls `expire` once the page has been visible for `ms` milliseconds in all, counted from now.
 * Returns the function that cancels it.
 */
export function visibleDeadline(ms: number, expire: () => void, page: PageVisibility = document): () => void {
  let left = ms;
  let since = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const run = () => {
    if (timer !== undefined) return;
    since = performance.now();
    timer = setTimeout(expire, left);
  };
  const pause = () => {
    if (timer === undefined) return;
    clearTimeout(timer);
    timer = undefined;
    left -= performance.now() - since;
  };
  const changed = () => (page.hidden ? pause() : run());
  page.addEventListener("visibilitychange", changed);
  if (!page.hidden) run();
  return () => {
    pause();
    page.removeEventListener("visibilitychange", changed);
  };
}
