// The workers a test's code starts and ends, seen by standing in for the browser's Worker class.

export interface WorkerWatch {
  started: Worker[];
  ended: Set<Worker>;
  /** The script each started worker runs. */
  urls: Map<Worker, string>;
  /** Puts the browser's own Worker class back. */
  stop(): void;
}

export function watchWorkers(): WorkerWatch {
  const started: Worker[] = [];
  const ended = new Set<Worker>();
  const urls = new Map<Worker, string>();
  const NativeWorker = globalThis.Worker;
  globalThis.Worker = class extends NativeWorker {
    constructor(url: string | URL, options?: WorkerOptions) {
      super(url, options);
      started.push(this);
      urls.set(this, String(url));
    }
    terminate() {
      ended.add(this);
      super.terminate();
    }
  };
  return { started, ended, urls, stop: () => (globalThis.Worker = NativeWorker) };
}
