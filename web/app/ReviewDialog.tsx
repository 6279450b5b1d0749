import type { LabelCandidate } from "../shared/types";
import { DialogShell } from "./DialogShell";
import { methodLine, sourcePageLine } from "./labelText";

export interface ReviewDialogProps {
  candidate: LabelCandidate;
  onPrint: () => void;
  onClose: () => void;
}

export function ReviewDialog({ candidate, onPrint, onClose }: ReviewDialogProps) {
  return (
    <DialogShell
      labelledBy="review-title"
      backdropClassName="fixed inset-0 z-50 flex items-center justify-center bg-ink/50 p-4 backdrop-blur-[2px]"
      cardClassName="animate-rise flex max-h-[92vh] w-full max-w-3xl flex-col overflow-hidden rounded-2xl bg-paper shadow-2xl shadow-ink/35"
    >
      <div className="flex items-start justify-between gap-4 border-b border-ink/8 px-5 py-4">
        <div className="min-w-0">
          <p className="font-mono text-[11px] tracking-[0.18em] text-ink/45 uppercase">Print preview · 4×6 in</p>
          <h2 id="review-title" className="mt-1 font-display text-xl font-semibold text-ink">
            Review label
          </h2>
          <p className="mt-1 text-sm wrap-anywhere text-ink/55">{candidate.fileName}</p>
        </div>
        <button type="button" onClick={onClose} className="rounded-lg px-3 py-1.5 text-sm text-ink/50 transition hover:bg-ink/5 hover:text-ink">
          Close
        </button>
      </div>
      <div className="grid flex-1 gap-6 overflow-auto bg-mist/70 p-6 md:grid-cols-[auto_1fr]">
        <div className="mx-auto flex flex-col items-center gap-3">
          <div className="rounded-sm border border-ink/10 bg-white p-2 shadow-xl shadow-ink/15">
            <img src={candidate.labelPreviewUrl} alt="4 by 6 inch label" className="h-[360px] w-[240px] object-contain" />
          </div>
          <p className="font-mono text-xs text-ink/45">4.00 × 6.00 in</p>
        </div>
        <div className="space-y-5 self-center">
          <div className="rounded-xl border border-ink/8 bg-white p-4">
            <p className="text-xs font-medium tracking-wide text-ink/45 uppercase">Source page</p>
            <p className="mt-1 font-mono text-sm text-ink">{sourcePageLine(candidate)}</p>
            <p className="mt-3 text-xs font-medium tracking-wide text-ink/45 uppercase">Parsed via</p>
            <p className="mt-1 text-sm text-ink">{methodLine(candidate.parseMethod)}</p>
          </div>
          <div className="flex flex-wrap gap-3">
            <button type="button" onClick={onPrint} className="rounded-xl bg-signal px-5 py-3 text-sm font-semibold text-white transition hover:bg-signal-dark">
              Print label
            </button>
            <button type="button" onClick={onClose} className="rounded-xl border border-ink/15 bg-white px-5 py-3 text-sm font-semibold text-ink transition hover:bg-mist">
              Back
            </button>
          </div>
        </div>
      </div>
    </DialogShell>
  );
}
