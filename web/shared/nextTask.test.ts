import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { timeSlices } from "./nextTask";

describe("timeSlices", () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ["setTimeout", "performance"] }));
  afterEach(() => vi.useRealTimers());

  // How long each step of work takes, in ms; the steps before which the page is given a turn, with a slice of 25 ms.
  it.each<[string, number[], number[]]>([
    ["quick steps: one pause each time 25 ms have gone", [10, 10, 10, 10, 10, 10, 10], [3, 6]],
    ["a slow step: a pause after it, however long it took", [2, 90, 2, 2], [2]],
    ["steps that each fill a slice", [25, 25, 25], [1, 2]],
    ["nothing but quick work", [1, 1, 1], []],
  ])("%s", async (_, steps, paused) => {
    const pause = timeSlices(25);
    const turns: number[] = [];
    for (const [k, ms] of steps.entries()) {
      let turned = false;
      const waiting = pause().then(() => undefined);
      // A pause waits for a timer; no pause settles at once.
      await Promise.resolve();
      if (vi.getTimerCount() > 0) {
        turned = true;
        await vi.runOnlyPendingTimersAsync();
      }
      await waiting;
      if (turned) turns.push(k);
      // The step's own work.
      vi.advanceTimersByTime(ms);
    }
    expect(turns).toEqual(paused);
  });
});
