import type { ChangeEvent, DragEvent } from "react";
import { classNames } from "./classNames";

export interface DropZoneProps {
  busy: boolean;
  onFiles: (files: File[]) => void;
}

export function DropZone({ busy, onFiles }: DropZoneProps) {
  const onDrop = (event: DragEvent<HTMLLabelElement>) => {
    event.preventDefault();
    const files = event.dataTransfer?.files;
    if (files && files.length > 0) onFiles(Array.from(files));
  };
  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    if (input.files && input.files.length > 0) onFiles(Array.from(input.files));
    input.value = ""; // so the same file can be chosen again
  };

  return (
    <label
      className={classNames(
        "group relative flex min-h-64 cursor-pointer flex-col items-center justify-center gap-4",
        "rounded-2xl border-2 border-dashed border-ink/20 bg-white/70 px-6 py-10 text-center",
        "transition duration-300 ease-out",
        "hover:border-signal/60 hover:bg-white hover:shadow-[0_20px_50px_-30px_rgba(11,31,51,0.45)]",
        "focus-within:border-signal focus-within:ring-4 focus-within:ring-signal/15",
        busy && "pointer-events-none opacity-60",
      )}
      onDragOver={(event) => event.preventDefault()}
      onDrop={onDrop}
    >
      <input type="file" accept="application/pdf,.pdf" className="sr-only" disabled={busy} onChange={onChange} />
      <div className="flex h-14 w-14 items-center justify-center rounded-xl bg-ink text-paper shadow-lg shadow-ink/20 transition group-hover:-translate-y-1">
        <svg width="28" height="28" viewBox="0 0 24 24" fill="none" aria-hidden="true" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round">
          <path d="M12 16V4M12 4l4 4M12 4L8 8" strokeLinejoin="round" />
          <path d="M4 14v4a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-4" />
        </svg>
      </div>
      <div className="space-y-2">
        <p className="font-display text-xl font-semibold text-ink">{busy ? "Preparing label…" : "Drop a shipping label PDF"}</p>
        <p className="mx-auto max-w-sm text-sm leading-relaxed text-ink/55">
          We open the PDF, pull out the embedded 4×6 label (or crop whitespace on A4/Letter sheets), and get it ready to print.
        </p>
      </div>
      <span className="rounded-full bg-mist px-3 py-1 font-mono text-xs text-ink/60">PDF · A4 / Letter</span>
    </label>
  );
}
