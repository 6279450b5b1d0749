// The controller's rules as a pure function: the page state and an event in, the next state and
// the effects to run out. The queue is drained one file at a time; a label found is offered and
// stops the draining until it is printed or left alone, unless automatic printing is on.
import { isolated } from "../shared/names";
import type { ExtractionResult, LabelCandidate, Toast } from "../shared/types";

export const idleStatus = "Drop a PDF or watch your Downloads folder";

export interface ControllerState {
  /** Files waiting, first in first out. */
  queue: readonly File[];
  /** The file being checked; while there is one, the drop zone is busy. */
  checking: File | null;
  candidate: LabelCandidate | null;
  reviewing: boolean;
  /** Which of the candidate's labels the review shows, counted from 0. */
  shownLabel: number;
  /** The candidate's print images once they are made (the review shows them); null until then. */
  printUrls: readonly string[] | null;
  status: string;
  toast: Toast | null;
}

export type ControllerEvent =
  | { type: "filesAdded"; files: readonly File[] }
  | { type: "extracted"; result: ExtractionResult; autoPrint: boolean }
  | { type: "print" }
  | { type: "cancel" }
  | { type: "review" }
  | { type: "closeReview" }
  | { type: "showLabel"; index: number }
  | { type: "printImagesMade"; candidate: LabelCandidate; printUrls: readonly string[] }
  | { type: "notify"; tone: Toast["tone"]; message: string }
  | { type: "noticeExpired"; toast: Toast }
  | { type: "status"; message: string };

/** Printing hands over the print images of every label of the candidate, one page each, in one job, once they are made. */
export type ControllerEffect = { type: "extract"; file: File } | { type: "print"; candidate: LabelCandidate };

export interface Step {
  state: ControllerState;
  effects: ControllerEffect[];
}

export const initialState: ControllerState = {
  queue: [],
  checking: null,
  candidate: null,
  reviewing: false,
  shownLabel: 0,
  printUrls: null,
  status: idleStatus,
  toast: null,
};

const printed = "Print dialog opened";

/** Takes the next waiting file unless one is being checked already. */
function drain({ state, effects }: Step): Step {
  if (state.checking || state.queue.length === 0) return { state, effects };
  const [file, ...rest] = state.queue;
  return {
    state: { ...state, queue: rest, checking: file, status: `Checking ${isolated(file.name)}…` },
    effects: [...effects, { type: "extract", file }],
  };
}

export function step(state: ControllerState, event: ControllerEvent): Step {
  switch (event.type) {
    case "filesAdded":
      return drain({ state: { ...state, queue: [...state.queue, ...event.files] }, effects: [] });
    case "extracted": {
      const { result } = event;
      const done = { ...state, checking: null };
      if (!result.ok) {
        const toast: Toast = { tone: "warn", fileName: result.fileName, message: result.reason };
        return drain({ state: { ...done, toast, status: "Waiting for the next label PDF" }, effects: [] });
      }
      const offered = {
        ...done,
        candidate: result.candidate,
        reviewing: false,
        shownLabel: 0,
        printUrls: null,
        status: `Label ready · ${isolated(result.candidate.fileName)}`,
      };
      if (!event.autoPrint) return { state: offered, effects: [] };
      return drain({
        state: { ...offered, candidate: null, toast: { tone: "ok", message: printed } },
        effects: [{ type: "print", candidate: result.candidate }],
      });
    }
    case "print": {
      if (!state.candidate) return { state, effects: [] };
      return drain({
        state: { ...state, candidate: null, reviewing: false, status: idleStatus, toast: { tone: "ok", message: printed } },
        effects: [{ type: "print", candidate: state.candidate }],
      });
    }
    case "cancel":
      return drain({
        state: { ...state, candidate: null, reviewing: false, status: "Left file alone · waiting for the next label" },
        effects: [],
      });
    case "review":
      return { state: { ...state, reviewing: true, shownLabel: 0 }, effects: [] };
    case "closeReview":
      return { state: { ...state, reviewing: false }, effects: [] };
    case "showLabel": {
      // Steps past either end stay on the first or the last label.
      const last = (state.candidate?.labelCount ?? 1) - 1;
      return { state: { ...state, shownLabel: Math.min(last, Math.max(0, event.index)) }, effects: [] };
    }
    case "printImagesMade":
      // Only the offered candidate's images count; a label printed or left alone meanwhile is gone.
      return { state: state.candidate === event.candidate ? { ...state, printUrls: event.printUrls } : state, effects: [] };
    case "notify":
      return { state: { ...state, toast: { tone: event.tone, message: event.message } }, effects: [] };
    case "noticeExpired":
      // Only the notice that expired goes; a newer one keeps its own time.
      return { state: state.toast === event.toast ? { ...state, toast: null } : state, effects: [] };
    case "status":
      return { state: { ...state, status: event.message }, effects: [] };
  }
}
