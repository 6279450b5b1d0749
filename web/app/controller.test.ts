import { isolated } from "../shared/names";
import { describe, expect, it } from "vitest";
import type { ExtractionResult, LabelCandidate, Toast } from "../shared/types";
import { type ControllerEvent, type ControllerState, idleStatus, initialState, type Step, step } from "./controller";

const pdf = (name: string) => new File(["%PDF-"], name, { type: "application/pdf" });
const [a, b, c] = [pdf("a.pdf"), pdf("b.pdf"), pdf("c.pdf")];
const candidateOf = (file: File, labels = 1): LabelCandidate => {
  const dots = Array.from({ length: labels }, (_, i) => `dots:${file.name}${i ? `#${i + 1}` : ""}`);
  return {
    fileName: file.name, pageWidthPt: 612, pageHeightPt: 792, sheetSize: "Letter", parseMethod: "page-crop", labelPreviewUrl: `url:${file.name}`, labelCount: labels,
    printDpi: 203, printImages: Promise.resolve(dots),
  };
};
const ok = (file: File, labels = 1): ExtractionResult => ({ ok: true, candidate: candidateOf(file, labels) });
/** The print effect for the candidate of `ok(file, labels)`. */
const printOf = (file: File, labels = 1) => ({ type: "print" as const, candidate: candidateOf(file, labels) });
const refused = (file: File): ExtractionResult => ({ ok: false, reason: "Not a PDF file", fileName: file.name });
const added = (...files: File[]): ControllerEvent => ({ type: "filesAdded", files });
const found = (file: File, autoPrint = false, labels = 1): ControllerEvent => ({ type: "extracted", result: ok(file, labels), autoPrint });

/** Runs the events from the start; the last step's state and effects. */
const run = (events: ControllerEvent[]): Step =>
  events.reduce<Step>((last, event) => step(last.state, event), { state: initialState, effects: [] });

const names = (state: ControllerState) => ({
  queue: state.queue.map((f) => f.name),
  checking: state.checking?.name ?? null,
  offered: state.candidate?.fileName ?? null,
});

describe("the controller", () => {
  it.each<[string, ControllerEvent[], ReturnType<typeof names>, string, Step["effects"]]>([
    ["three files: the first is checked, the others wait", [added(a, b, c)],
      { queue: ["b.pdf", "c.pdf"], checking: "a.pdf", offered: null }, `Checking ${isolated("a.pdf")}…`, [{ type: "extract", file: a }]],
    ["a label found is offered and the queue waits", [added(a, b), found(a)],
      { queue: ["b.pdf"], checking: null, offered: "a.pdf" }, `Label ready · ${isolated("a.pdf")}`, []],
    ["a refused file: a warning, and on to the next", [added(a, b), { type: "extracted", result: refused(a), autoPrint: false }],
      { queue: [], checking: "b.pdf", offered: null }, `Checking ${isolated("b.pdf")}…`, [{ type: "extract", file: b }]],
    ["the last file refused: waiting", [added(a), { type: "extracted", result: refused(a), autoPrint: false }],
      { queue: [], checking: null, offered: null }, "Waiting for the next label PDF", []],
    ["automatic printing prints and goes on", [added(a, b), found(a, true)],
      { queue: [], checking: "b.pdf", offered: null }, `Checking ${isolated("b.pdf")}…`, [printOf(a), { type: "extract", file: b }]],
    ["automatic printing of the last file leaves its name in the status", [added(a), found(a, true)],
      { queue: [], checking: null, offered: null }, `Label ready · ${isolated("a.pdf")}`, [printOf(a)]],
    ["print now prints the offered label and goes on", [added(a, b), found(a), { type: "print" }],
      { queue: [], checking: "b.pdf", offered: null }, `Checking ${isolated("b.pdf")}…`, [printOf(a), { type: "extract", file: b }]],
    ["print now with nothing queued: idle", [added(a), found(a), { type: "print" }],
      { queue: [], checking: null, offered: null }, idleStatus, [printOf(a)]],
    ["print with nothing offered does nothing", [{ type: "print" }],
      { queue: [], checking: null, offered: null }, idleStatus, []],
    ["cancel leaves the file alone and goes on", [added(a, b), found(a), { type: "cancel" }],
      { queue: [], checking: "b.pdf", offered: null }, `Checking ${isolated("b.pdf")}…`, [{ type: "extract", file: b }]],
    ["cancel with nothing queued", [added(a), found(a), { type: "cancel" }],
      { queue: [], checking: null, offered: null }, "Left file alone · waiting for the next label", []],
    ["a file arriving while one is checked waits", [added(a), added(b)],
      { queue: ["b.pdf"], checking: "a.pdf", offered: null }, `Checking ${isolated("a.pdf")}…`, []],
    ["a watched file while a label is offered is checked at once", [added(a), found(a), added(b)],
      { queue: [], checking: "b.pdf", offered: "a.pdf" }, `Checking ${isolated("b.pdf")}…`, [{ type: "extract", file: b }]],
    ["and the label it gives replaces the offered one", [added(a), found(a), added(b), found(b)],
      { queue: [], checking: null, offered: "b.pdf" }, `Label ready · ${isolated("b.pdf")}`, []],
    ["a sheet of three labels prints all three in one job", [added(a), found(a, false, 3), { type: "print" }],
      { queue: [], checking: null, offered: null }, idleStatus, [printOf(a, 3)]],
    ["and so does automatic printing", [added(a), found(a, true, 3)],
      { queue: [], checking: null, offered: null }, `Label ready · ${isolated("a.pdf")}`, [printOf(a, 3)]],
  ])("%s", (_, events, expected, status, effects) => {
    const last = run(events);
    expect(names(last.state)).toEqual(expected);
    expect(last.state.status).toBe(status);
    expect(last.effects).toEqual(effects);
  });

  it("gives notices for a refusal and a print, and lets only the expired one go", () => {
    const warned = run([added(a), { type: "extracted", result: refused(a), autoPrint: false }]).state;
    expect(warned.toast).toEqual({ tone: "warn", fileName: "a.pdf", message: "Not a PDF file" });
    const printed = run([added(a), found(a), { type: "print" }]).state;
    expect(printed.toast).toEqual({ tone: "ok", message: "Print dialog opened" });

    const older: Toast = warned.toast!;
    const newer = step(warned, { type: "notify", tone: "ok", message: "newer" }).state;
    expect(step(newer, { type: "noticeExpired", toast: older }).state.toast).toEqual({ tone: "ok", message: "newer" });
    expect(step(newer, { type: "noticeExpired", toast: newer.toast! }).state.toast).toBeNull();
  });

  it("opens and closes the review, and a new label is offered in the prompt", () => {
    const reviewing = run([added(a, b), found(a), { type: "review" }]).state;
    expect(reviewing.reviewing).toBe(true);
    expect(step(reviewing, { type: "closeReview" }).state.reviewing).toBe(false);
    const replaced = run([added(a), found(a), { type: "review" }, added(b), found(b)]).state;
    expect([replaced.reviewing, replaced.candidate?.fileName]).toEqual([false, "b.pdf"]);
  });

  it("keeps the print images made for the offered label only, and forgets them with it", () => {
    const offered = run([added(a, b), found(a)]).state;
    const made = (candidate: LabelCandidate): ControllerEvent => ({ type: "printImagesMade", candidate, printUrls: ["dots:a.pdf"] });
    expect(step(offered, made(offered.candidate!)).state.printUrls).toEqual(["dots:a.pdf"]);
    expect(step(offered, made(candidateOf(a))).state.printUrls).toBeNull();
    const next = run([added(a, b), found(a), { type: "cancel" }, found(b)]).state;
    expect(step(next, made(offered.candidate!)).state.printUrls).toBeNull();
    expect(step(step(offered, made(offered.candidate!)).state, found(b)).state.printUrls).toBeNull();
  });

  it("steps through a sheet's labels in the review, stopping at either end, and starts again at the first", () => {
    const shown = (events: ControllerEvent[]) => run([added(a, b), found(a, false, 3), { type: "review" }, ...events]).state.shownLabel;
    const show = (index: number): ControllerEvent => ({ type: "showLabel", index });
    expect(shown([])).toBe(0);
    expect(shown([show(1), show(2)])).toBe(2);
    expect(shown([show(3)])).toBe(2);
    expect(shown([show(-1)])).toBe(0);
    expect(shown([show(2), { type: "closeReview" }, { type: "review" }])).toBe(0);
    expect(shown([show(2), { type: "cancel" }, found(b, false, 3), { type: "review" }])).toBe(0);
  });
});
