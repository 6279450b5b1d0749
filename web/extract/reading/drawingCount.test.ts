import { describe, expect, it } from "vitest";
import { operationCounter } from "./drawingCount";

/** A chunk of `operations` operations added to stream `streamId`, as the engine's worker sends it. */
const chunk = (streamId: number, operations: number) => ({
  sourceName: "worker", targetName: "main", stream: 4, streamId,
  chunk: { fnArray: new Array(operations).fill(0), argsArray: new Array(operations).fill(null), lastChunk: false, separateAnnots: null, length: operations },
});

describe("operationCounter", () => {
  // Messages in order, and which of them (by index) says the limit of 10 is passed.
  it.each<[string, unknown[], number[]]>([
    ["one list reaching the limit exactly", [chunk(1, 6), chunk(1, 4)], []],
    ["one list passing it in its third chunk", [chunk(1, 4), chunk(1, 4), chunk(1, 4), chunk(1, 4)], [2]],
    ["two lists of the page's, each under it, however many together", [chunk(1, 8), chunk(2, 8), chunk(1, 2), chunk(2, 2)], []],
    ["one chunk past it on its own, said once", [chunk(3, 11), chunk(3, 5), chunk(4, 20)], [0]],
    [
      "other messages: text content, a stream's end, a reply, nothing",
      [{ stream: 4, streamId: 1, chunk: { items: new Array(50), styles: {} } }, { stream: 3, streamId: 1 }, { callbackId: 7, data: { length: 99, fnArray: [] } }, null, "ready"],
      [],
    ],
  ])("%s", (_, messages, past) => {
    const counts = operationCounter(10);
    expect(messages.map((message) => counts(message)).flatMap((said, k) => (said ? [k] : []))).toEqual(past);
  });
});
