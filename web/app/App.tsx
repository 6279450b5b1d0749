// The root view and controller's wiring: the controller's rules live in controller.ts; this
// runs their effects (extraction, printing, the notice timer), keeps the stored option and drives
// the folder watcher.
import { useEffect, useMemo, useRef, useState } from "react";
import type { Settings } from "../shared/types";
import { classNames } from "./classNames";
import { type ControllerEffect, type ControllerEvent, initialState, step } from "./controller";
import { DropZone } from "./DropZone";
import { LabelFoundPrompt } from "./LabelFoundPrompt";
import { Notice } from "./Notice";
import { ReviewDialog } from "./ReviewDialog";
import { browserServices, type AppServices, type Watcher } from "./services";
import { loadSettings, printerDpis, saveSettings } from "./settings";

export { idleStatus } from "./controller";
export const noticeDurationMs = 4200;

export function App({ services = browserServices }: { services?: AppServices }) {
  const [settings, setSettings] = useState<Settings>(() => loadSettings());
  const [state, setState] = useState(initialState);
  const [watching, setWatching] = useState(false);
  const [folderWatchSupported] = useState(() => services.canWatchFolders());
  const { checking, candidate, reviewing, shownLabel, printUrls, toast, status } = state;

  const current = useRef(state);
  const watcher = useRef<Watcher | null>(null);
  const starting = useRef(false);
  const latestSettings = useRef(settings);

  useEffect(() => {
    latestSettings.current = settings;
    saveSettings(settings);
  }, [settings]);
  useEffect(() => () => watcher.current?.stop(), []);

  // Steps the controller and runs what it asks for. An extraction reports back as an event; one
  // that rejects counts as a file that could not be read.
  const dispatch = useMemo(() => {
    const apply = (event: ControllerEvent): void => {
      const next = step(current.current, event);
      current.current = next.state;
      setState(next.state);
      next.effects.forEach((effect: ControllerEffect) => {
        if (effect.type === "print") {
          void effect.candidate.printImages.then((urls) => services.printLabel(urls));
          return;
        }
        const { file } = effect;
        void services
          .extractLabel(file, { printerDpi: latestSettings.current.printerDpi })
          .catch(() => ({ ok: false as const, reason: "Failed to read PDF", fileName: file.name }))
          .then((result) => {
            apply({ type: "extracted", result, autoPrint: latestSettings.current.autoPrint });
            if (!result.ok) return;
            const { candidate } = result;
            void candidate.printImages.then((printUrls) => apply({ type: "printImagesMade", candidate, printUrls }));
          });
      });
    };
    return apply;
  }, [services]);

  useEffect(() => {
    if (!toast) return;
    const timer = setTimeout(() => dispatch({ type: "noticeExpired", toast }), noticeDurationMs);
    return () => clearTimeout(timer);
  }, [toast, dispatch]);

  const notify = (tone: "ok" | "warn", message: string) => dispatch({ type: "notify", tone, message });
  const handleFiles = (files: ArrayLike<File>) => dispatch({ type: "filesAdded", files: Array.from(files) });

  // Files dropped anywhere on the page, a dialog's backdrop included, join the queue as drops on
  // the drop zone do, rather than being opened by the browser in place of the page. The drop
  // zone's own drops are handled before they reach the window; a drag of anything but files is
  // left to the browser.
  useEffect(() => {
    const carriesFiles = (event: DragEvent) => event.dataTransfer?.types.includes("Files") === true;
    const over = (event: DragEvent) => {
      if (carriesFiles(event)) event.preventDefault();
    };
    const drop = (event: DragEvent) => {
      if (event.defaultPrevented || !carriesFiles(event)) return;
      event.preventDefault();
      const files = event.dataTransfer?.files;
      if (files && files.length > 0) dispatch({ type: "filesAdded", files: Array.from(files) });
    };
    window.addEventListener("dragover", over);
    window.addEventListener("drop", drop);
    return () => {
      window.removeEventListener("dragover", over);
      window.removeEventListener("drop", drop);
    };
  }, [dispatch]);

  const toggleWatching = async () => {
    if (watching) {
      watcher.current?.stop();
      watcher.current = null;
      setWatching(false);
      return;
    }
    if (starting.current) return; // a folder is being picked and primed already
    const created: Watcher = services.createWatcher({
      onPdf: (file) => dispatch({ type: "filesAdded", files: [file] }),
      onError: (message) => notify("warn", message),
      onStatus: (message) => {
        dispatch({ type: "status", message });
        // The watcher stopped itself (lost access): offer to watch again.
        if (watcher.current === created && !starting.current && !created.isWatching) {
          watcher.current = null;
          setWatching(false);
        }
      },
    });
    watcher.current = created;
    starting.current = true;
    try {
      await created.start();
    } finally {
      starting.current = false;
    }
    if (watcher.current === created && !created.isWatching) watcher.current = null;
    setWatching(created.isWatching);
  };

  const loadSample = async () => {
    try {
      const response = await fetch(new URL("sample-label.pdf", window.location.href));
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      handleFiles([new File([await response.blob()], "sample-label.pdf", { type: "application/pdf" })]);
    } catch {
      notify("warn", "Could not load the sample label PDF");
    }
  };

  const blocked = checking !== null || candidate !== null;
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
          <DropZone busy={blocked} onFiles={handleFiles} />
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
          <fieldset className="mt-4 text-sm text-ink/70">
            <legend>Label printer resolution</legend>
            <div className="mt-2 flex gap-5">
              {printerDpis.map((dpi) => (
                <label key={dpi} className="flex items-center gap-2">
                  <input
                    type="radio"
                    name="printer-dpi"
                    checked={settings.printerDpi === dpi}
                    onChange={() => setSettings({ ...settings, printerDpi: dpi })}
                    className="h-4 w-4 border-ink/30 text-signal focus:ring-signal"
                  />
                  <span className="font-mono">{dpi} dpi</span>
                </label>
              ))}
            </div>
            <span className="mt-1 block text-xs text-ink/45">Labels print on the printer's own dots: choose what your printer has (most 4×6 printers: 203 dpi)</span>
          </fieldset>
        </section>

        <footer className="mt-auto pt-10 text-xs text-ink/40">Runs fully in your browser — no account, no upload to a server.</footer>
      </main>

      {candidate && !reviewing && (
        <LabelFoundPrompt
          candidate={candidate}
          onPrint={() => dispatch({ type: "print" })}
          onReview={() => dispatch({ type: "review" })}
          onCancel={() => dispatch({ type: "cancel" })}
        />
      )}
      {candidate && reviewing && (
        <ReviewDialog
          candidate={candidate}
          shownLabel={shownLabel}
          printUrls={printUrls}
          onShowLabel={(index) => dispatch({ type: "showLabel", index })}
          onPrint={() => dispatch({ type: "print" })}
          onClose={() => dispatch({ type: "closeReview" })}
        />
      )}
      {toast && <Notice toast={toast} />}
    </div>
  );
}
