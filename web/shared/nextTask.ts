// A turn for the page between two long steps of work: input and painting run before the next.

/** Resolves on a later task, after the page has handled what is waiting. */
export const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve));

/**
 * Calls `read(from, to)` over `length` items a stretch of `stretch` at a time, `to` at most
 * `length`; before each stretch it awaits `pause` when given (a `timeSlices` clock), else the page
 * answers between stretches. Stops early once `signal` is aborted. Whether it read to the end.
 */
export async function inStretches(
  length: number, stretch: number, read: (from: number, to: number) => void,
  { signal, pause }: { signal?: AbortSignal; pause?: () => Promise<void> } = {},
): Promise<boolean> {
  for (let from = 0; from < length; from += stretch) {
    if (pause) await pause();
    else if (from > 0) await nextTask();
    if (signal?.aborted) return false;
    read(from, Math.min(length, from + stretch));
  }
  return true;
}

/**
 * A clock for long work done in small steps: the function it gives, awaited before each step,
 * pauses for the page once `sliceMs` have gone since the last pause. A pause costs a few
 * milliseconds, so work that is quick is not cut into more of them than the page needs.
 */
export function timeSlices(sliceMs = 25): () => Promise<void> {
  let since = performance.now();
  return async () => {
    if (performance.now() - since < sliceMs) return;
    await nextTask();
    since = performance.now();
  };
}
