import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { type PageVisibility, visibleDeadline } from "./visibleDeadline";

/** A page whose visibility the test sets. */
class FakePage implements PageVisibility {
  hidden = false;
  private listeners = new Set<() => void>();
  addEventListener(_: "visibilitychange", listener: () => void) {
    this.listeners.add(listener);
  }
  removeEventListener(_: "visibilitychange", listener: () => void) {
    this.listeners.delete(listener);
  }
  show(visible: boolean) {
    this.hidden = !visible;
    for (const listener of this.listeners) listener();
  }
  get listening() {
    return this.listeners.size;
  }
}

describe("visibleDeadline", () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance"] }));
  afterEach(() => vi.useRealTimers());

  // Steps: [ms to advance, visible afterwards]; when the deadline of 1000 ms expires, in ms from the start.
  it.each<[string, boolean, [number, boolean][], number | undefined]>([
    ["visible throughout", true, [[999, true], [1, true]], 1000],
    ["hidden for a while in the middle", true, [[400, false], [5000, true], [599, true], [1, true]], 6000],
    ["hidden from the start", false, [[60_000, true], [1000, true]], 61_000],
    ["hidden again before expiring", true, [[900, false], [10_000, true], [50, false], [10_000, true], [50, true]], 21_000],
  ])("%s", (_, visibleAtStart, steps, expiresAt) => {
    const page = new FakePage();
    page.hidden = !visibleAtStart;
    let expiredAt: number | undefined;
    const start = performance.now();
    visibleDeadline(1000, () => (expiredAt = performance.now() - start), page);
    for (const [ms, visible] of steps) {
      vi.advanceTimersByTime(ms);
      if (visible === page.hidden) page.show(visible);
    }
    expect(expiredAt).toBe(expiresAt);
  });

  it("cancelling stops it and lets go of the page", () => {
    const page = new FakePage();
    const expire = vi.fn();
    const cancel = visibleDeadline(1000, expire, page);
    cancel();
    vi.advanceTimersByTime(5000);
    page.show(false);
    page.show(true);
    vi.advanceTimersByTime(5000);
    expect(expire).not.toHaveBeenCalled();
    expect(page.listening).toBe(0);
  });
});
