import type { KeyboardEvent } from "react";
import type { LabelCandidate } from "../shared/types";
import { DialogShell, dialogBackdrop } from "./DialogShell";
import { isSlipPage, labelCountLine, methodLine, pageCountLine, printedLine, slipPageLine, sourcePageLine, wholeSheetLine } from "./labelText";

export interface ReviewDialogProps {
  candidate: LabelCandidate;
  /** Which label is shown, counted from 0. */
  shownLabel: number;
  /** The labels' print images once made; until then the first label's preview is shown. */
  printUrls: readonly string[] | null;
  onShowLabel: (index: number) => void;
  onPrint: () => void;
  onClose: () => void;
}

const pagerButton =
  "rounded-lg border border-ink/15 bg-white px-3 py-1.5 text-sm font-semibold text-ink transition hover:bg-mist disabled:opacity-40";

export function ReviewDialog({ candidate, shownLabel, printUrls, onShowLabel, onPrint, onClose }: ReviewDialogProps) {
  const count = candidate.labelCount;
  // The first label is previewed at once; the others show once their print images are made.
  const shown = printUrls?.[shownLabel] ?? (shownLabel === 0 ? candidate.labelPreviewUrl : undefined);
  // The arrow keys step through a sheet's labels wherever the focus is in the dialog.
  const onKeyDown = (event: KeyboardEvent) => {
    const step = { ArrowLeft: -1, ArrowRight: 1 }[event.key];
    if (count > 1 && step) {
      event.preventDefault();
      onShowLabel(shownLabel + step);
    }
  };
  return (
    <DialogShell
      onKeyDown={onKeyDown}
      labelledBy="review-title"
      backdropClassName={`${dialogBackdrop} z-50 bg-ink/50 backdrop-blur-[2px]`}
      cardClassName="animate-rise m-auto flex w-full max-w-3xl flex-col overflow-hidden rounded-2xl bg-paper shadow-2xl shadow-ink/35"
    >
      <div className="flex items-start justify-between gap-4 border-b border-ink/8 px-5 py-4">
        <div className="min-w-0">
          <p className="font-mono text-[11px] tracking-[0.18em] text-ink/45 uppercase">Print preview · 4×6 in</p>
          <h2 id="review-title" className="mt-1 font-display text-xl font-semibold text-ink">
            Review label
          </h2>
          <p className="mt-1 text-sm wrap-anywhere text-ink/55"><bdi>{candidate.fileName}</bdi></p>
        </div>
        <button type="button" onClick={onClose} className="rounded-lg px-3 py-1.5 text-sm text-ink/50 transition hover:bg-ink/5 hover:text-ink">
          Close
        </button>
      </div>
      <div className="grid gap-6 bg-mist/70 p-6 md:grid-cols-[auto_1fr]">
        <div className="mx-auto flex flex-col items-center gap-3">
          <div className="rounded-sm border border-ink/10 bg-white p-2 shadow-xl shadow-ink/15">
            {shown ? (
              <img src={shown} alt={printUrls ? "4 by 6 inch label as printed" : "4 by 6 inch label"} className="h-[min(360px,50vh)] w-[min(240px,33.3vh)] object-contain" />
            ) : (
              <p role="status" className="flex h-[min(360px,50vh)] w-[min(240px,33.3vh)] items-center justify-center text-sm text-ink/45">
                Making label {shownLabel + 1}…
              </p>
            )}
          </div>
          <p className="font-mono text-xs text-ink/45">
            {printUrls ? printedLine(candidate.printDpi) : "Preview"} · 4.00 × 6.00 in
          </p>
          {isSlipPage(candidate, shownLabel) && <p className="max-w-[min(240px,33.3vh)] text-center text-sm text-ink">{slipPageLine}</p>}
          {count > 1 && (
            <div className="flex items-center gap-3">
              <button type="button" aria-label="Previous label" disabled={shownLabel === 0} onClick={() => onShowLabel(shownLabel - 1)} className={pagerButton}>
                ←
              </button>
              <p className="font-mono text-sm text-ink" aria-live="polite">
                {candidate.slipCount ? "Page" : "Label"} {shownLabel + 1} of {count}
              </p>
              <button type="button" aria-label="Next label" disabled={shownLabel === count - 1} onClick={() => onShowLabel(shownLabel + 1)} className={pagerButton}>
                →
              </button>
            </div>
          )}
        </div>
        <div className="space-y-5 self-center">
          <div className="rounded-xl border border-ink/8 bg-white p-4">
            <p className="text-xs font-medium tracking-wide text-ink/45 uppercase">Source page</p>
            <p className="mt-1 font-mono text-sm text-ink">{sourcePageLine(candidate)}</p>
            <p className="mt-3 text-xs font-medium tracking-wide text-ink/45 uppercase">Parsed via</p>
            <p className="mt-1 text-sm text-ink">{methodLine(candidate.parseMethod)}</p>
            {pageCountLine(candidate.pageCount) && <p className="mt-3 text-sm font-medium text-amber-800">{pageCountLine(candidate.pageCount)}</p>}
            {candidate.wholeSheet && <p className="mt-3 text-sm text-ink">{wholeSheetLine(candidate.wholeSheet)}</p>}
            {count > 1 && <p className="mt-3 text-sm text-ink">{labelCountLine(count, candidate.slipCount)}</p>}
          </div>
          <div className="flex flex-wrap gap-3">
            <button type="button" onClick={onPrint} className="rounded-xl bg-signal px-5 py-3 text-sm font-semibold text-white transition hover:bg-signal-dark">
              {count > 1 ? `Print all ${count} ${candidate.slipCount ? "pages" : "labels"}` : "Print label"}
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
