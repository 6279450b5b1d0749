// A turn for the page between two long steps of work: input and painting run before the next.

/** Resolves on a later task, after the page has handled what is waiting. */
export const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve));

/**
 * Calls `read(from, to)` over `length` bytes a stretch of `stretch` at a time, the page answering
 * between stretches; stops early once `signal` is aborted. Whether it read to the end.
 */
export async function inStretches(length: number, stretch: number, read: (from: number, to: number) => void, signal?: AbortSignal): Promise<boolean> {
  for (let from = 0; from < length; from += stretch) {
    if (from > 0) await nextTask();
    if (signal?.aborted) return false;
    read(from, from + stretch);
  }
  return true;
}
