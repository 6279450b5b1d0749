// The root view and controller: page state, the file queue and its drain loop, notices, the
// stored option and the folder watcher.
import { useCallback, useEffect, useRef, useState } from "react";
import type { LabelCandidate, Settings, Toast } from "../shared/types";
import { DropZone } from "./DropZone";
import { LabelFoundPrompt } from "./LabelFoundPrompt";
import { classNames } from "./classNames";
import { Notice } from "./Notice";
import { ReviewDialog } from "./ReviewDialog";
import { browserServices, type AppServices, type Watcher } from "./services";
import { loadSettings, saveSettings } from "./settings";

export const noticeDurationMs = 4200;
export const idleStatus = "Drop a PDF or watch your Downloads folder";

export function App({ services = browserServices }: { services?: AppServices }) {
  const [settings, setSettings] = useState<Settings>(() => loadSettings());
  const [busy, setBusy] = useState(false);
  const [watching, setWatching] = useState(false);
  const [candidate, setCandidate] = useState<LabelCandidate | null>(null);
  const [reviewing, setReviewing] = useState(false);
  const [toast, setToast] = useState<Toast | null>(null);
  const [status, setStatus] = useState(idleStatus);
  const [folderWatchSupported] = useState(() => services.canWatchFolders());

  const queue = useRef<File[]>([]);
  const processing = useRef(false);
  const watcher = useRef<Watcher | null>(null);
  const starting = useRef(false);
  const latestSettings = useRef(settings);
  const latestCandidate = useRef(candidate);

  useEffect(() => {
    latestSettings.current = settings;
    saveSettings(settings);
  }, [settings]);
  useEffect(() => {
    latestCandidate.current = candidate;
  }, [candidate]);
  useEffect(() => {
    if (!toast) return;
    const timer = setTimeout(() => setToast(null), noticeDurationMs);
    return () => clearTimeout(timer);
  }, [toast]);
  useEffect(() => () => watcher.current?.stop(), []);

  const notify = useCallback((tone: Toast["tone"], message: string) => setToast({ tone, message }), []);

  const drainQueue = useCallback(async () => {
    if (processing.current) return;
    processing.current = true;
    setBusy(true);
    try {
      while (queue.current.length > 0) {
        const file = queue.current.shift()!;
        setStatus(`Checking ${file.name}…`);
        const result = await services
          .extractLabel(file)
          .catch(() => ({ ok: false as const, reason: "Failed to read PDF", fileName: file.name }));
        if (!result.ok) {
          notify("warn", `${result.fileName}: ${result.reason}`);
          setStatus("Waiting for the next label PDF");
          continue;
        }
        const { autoPrint } = latestSettings.current;
        setCandidate(result.candidate);
        setReviewing(false);
        setStatus(`Label ready · ${result.candidate.fileName}`);
        if (!autoPrint) break;
        services.printLabel(result.candidate.labelPreviewUrl);
        notify("ok", "Print dialog opened");
        setCandidate(null);
      }
    } finally {
      processing.current = false;
      setBusy(false);
    }
  }, [services, notify]);

  const handleFiles = useCallback(
    async (files: ArrayLike<File>) => {
      queue.current.push(...Array.from(files));
      await drainQueue();
    },
    [drainQueue],
  );

  const handlePrint = () => {
    const offered = latestCandidate.current;
    if (!offered) return;
    services.printLabel(offered.labelPreviewUrl);
    notify("ok", "Print dialog opened");
    setCandidate(null);
    setReviewing(false);
    setStatus(idleStatus);
    void drainQueue();
  };

  const handleCancel = () => {
    setCandidate(null);
    setReviewing(false);
    setStatus("Left file alone · waiting for the next label");
    void drainQueue();
  };

  const toggleWatching = async () => {
    if (watching) {
      watcher.current?.stop();
      watcher.current = null;
      setWatching(false);
      return;
    }
    if (starting.current) return; // a folder is being picked and primed already
    const current: Watcher = services.createWatcher({
      onPdf: (file) => {
        queue.current.push(file);
        void drainQueue();
      },
      onError: (message) => notify("warn", message),
      onStatus: (message) => {
        setStatus(message);
        // The watcher stopped itself (lost access): offer to watch again.
        if (watcher.current === current && !starting.current && !current.isWatching) {
          watcher.current = null;
          setWatching(false);
        }
      },
    });
    watcher.current = current;
    starting.current = true;
    try {
      await current.start();
    } finally {
      starting.current = false;
    }
    if (watcher.current === current && !current.isWatching) watcher.current = null;
    setWatching(current.isWatching);
  };

  const loadSample = async () => {
    try {
      const response = await fetch(new URL("sample-label.pdf", window.location.href));
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      const file = new File([await response.blob()], "sample-label.pdf", { type: "application/pdf" });
      await handleFiles([file]);
    } catch {
      notify("warn", "Could not load the sample label PDF");
    }
  };

  const blocked = busy || candidate !== null;
  const watchDisabled = !folderWatchSupported && !watching;

  return (
    <div className="app-shell min-h-svh text-ink">
      <div className="pointer-events-none absolute inset-0 overflow-hidden">
        <div className="absolute -top-24 -right-16 h-72 w-72 rounded-full bg-signal/15 blur-3xl" />
        <div className="absolute top-1/3 -left-20 h-80 w-80 rounded-full bg-ink/10 blur-3xl" />
        <div className="paper-grid absolute inset-0 opacity-40" />
      </div>

      <main className="relative mx-auto flex min-h-svh w-full max-w-3xl flex-col px-5 py-8 sm:py-12">
        <header className="mb-10 animate-fade">
          <p className="font-mono text-[11px] tracking-[0.22em] text-signal uppercase">Local label helper</p>
          <h1 className="mt-2 font-display text-4xl font-bold tracking-tight text-ink sm:text-5xl">Parcelot</h1>
          <p className="mt-3 max-w-xl text-base leading-relaxed text-ink/60">
            Opens shipping PDFs, extracts the embedded 4×6 label (or crops whitespace on A4/Letter sheets), and opens the
            system print dialog.
          </p>
        </header>

        <section className="animate-fade space-y-5 [animation-delay:80ms]">
          <DropZone busy={blocked} onFiles={(files) => void handleFiles(files)} />
          <div className="flex flex-col gap-3 sm:flex-row">
            <button
              type="button"
              disabled={watchDisabled}
              onClick={() => void toggleWatching()}
              className={classNames(
                "flex-1 rounded-xl px-4 py-3 text-sm font-semibold transition",
                watching ? "bg-ink text-paper" : "border border-ink/15 bg-white/80 text-ink hover:border-ink/30 hover:bg-white",
                watchDisabled && "cursor-not-allowed opacity-50",
              )}
            >
              {watching ? "Stop watching folder" : "Watch Downloads folder"}
            </button>
            <button
              type="button"
              disabled={blocked}
              onClick={() => void loadSample()}
              className="rounded-xl border border-ink/15 bg-white/80 px-4 py-3 text-sm font-semibold text-ink transition hover:border-ink/30 hover:bg-white disabled:opacity-50"
            >
              Try sample label
            </button>
          </div>
          <div className="flex items-center rounded-xl border border-ink/10 bg-white/70 px-4 py-3 text-sm wrap-anywhere text-ink/55">
            <span className="mr-2 inline-block h-2 w-2 shrink-0 rounded-full bg-signal/80" />
            {status}
          </div>
          {!folderWatchSupported && (
            <p className="text-xs text-ink/45">Folder watching needs Chrome or Edge. Drag and drop still works everywhere.</p>
          )}
        </section>

        <section className="mt-8 animate-fade rounded-2xl border border-ink/10 bg-white/75 p-5 [animation-delay:140ms]">
          <h2 className="font-display text-lg font-semibold text-ink">Options</h2>
          <label className="mt-4 flex items-start gap-3 text-sm text-ink/70">
            <input
              type="checkbox"
              checked={settings.autoPrint}
              onChange={(event) => setSettings({ ...settings, autoPrint: event.target.checked })}
              className="mt-0.5 h-4 w-4 rounded border-ink/30 text-signal focus:ring-signal"
            />
            <span>
              Auto-open print dialog when a label is found
              <span className="mt-0.5 block text-xs text-ink/45">Skips the Print / Review / Cancel prompt</span>
            </span>
          </label>
        </section>

        <footer className="mt-auto pt-10 text-xs text-ink/40">Runs fully in your browser — no account, no upload to a server.</footer>
      </main>

      {candidate && !reviewing && (
        <LabelFoundPrompt candidate={candidate} onPrint={handlePrint} onReview={() => setReviewing(true)} onCancel={handleCancel} />
      )}
      {candidate && reviewing && <ReviewDialog candidate={candidate} onPrint={handlePrint} onClose={() => setReviewing(false)} />}
      {toast && <Notice toast={toast} />}
    </div>
  );
}
