// A turn for the page between two long steps of work: input and painting run before the next.

/** Resolves on a later task, after the page has handled what is waiting. */
export const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve));
