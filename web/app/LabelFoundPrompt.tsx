import type { LabelCandidate } from "../shared/types";
import { DialogShell, dialogBackdrop } from "./DialogShell";
import { labelCountLine, pageCountLine } from "./labelText";

export interface LabelFoundPromptProps {
  candidate: LabelCandidate;
  onPrint: () => void;
  onReview: () => void;
  onCancel: () => void;
}

export function LabelFoundPrompt({ candidate, onPrint, onReview, onCancel }: LabelFoundPromptProps) {
  const count = labelCountLine(candidate.labelCount, candidate.slipCount);
  const pages = pageCountLine(candidate.pageCount);
  return (
    <DialogShell
      labelledBy="label-found-title"
      backdropClassName={`${dialogBackdrop} z-40 bg-ink/45 backdrop-blur-[2px]`}
      cardClassName="animate-rise mx-auto mt-auto w-full max-w-md overflow-hidden rounded-2xl bg-paper shadow-2xl shadow-ink/30 sm:mb-auto"
    >
      <div className="border-b border-ink/8 bg-gradient-to-br from-mist to-paper px-5 py-4">
        <p className="font-mono text-[11px] tracking-[0.18em] text-signal uppercase">Label detected</p>
        <h2 id="label-found-title" className="mt-1 font-display text-xl font-semibold text-ink">
          Ready to print
        </h2>
        <p className="mt-1 truncate text-sm text-ink/55"><bdi>{candidate.fileName}</bdi></p>
        {count && <p className="mt-2 text-sm font-medium text-ink">{count}</p>}
        {pages && <p className="mt-2 text-sm font-medium text-amber-800">{pages}</p>}
      </div>
      <div className="flex justify-center bg-mist/60 px-5 py-5">
        <img
          src={candidate.labelPreviewUrl}
          alt="Cropped 4 by 6 label preview"
          className="h-[min(12rem,30vh)] w-[min(8rem,20vh)] rounded-sm border border-ink/10 bg-white object-contain shadow-md"
        />
      </div>
      <div className="space-y-2 px-5 py-5">
        <button type="button" onClick={onPrint} className="w-full rounded-xl bg-signal px-4 py-3 text-sm font-semibold text-white transition hover:bg-signal-dark">
          Print now
        </button>
        <button type="button" onClick={onReview} className="w-full rounded-xl border border-ink/15 bg-white px-4 py-3 text-sm font-semibold text-ink transition hover:border-ink/30 hover:bg-mist">
          Review
        </button>
        <button type="button" onClick={onCancel} className="w-full rounded-xl px-4 py-3 text-sm font-medium text-ink/50 transition hover:bg-ink/5 hover:text-ink/70">
          Cancel — leave file alone
        </button>
      </div>
    </DialogShell>
  );
}
