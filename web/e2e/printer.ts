// A real label printer for end-to-end tests: a CUPS server of the test's own (never the system's),
// in a temporary folder and listening on a socket there, with queues that use CUPS's Zebra ZPL
// driver at 203 and 300 dpi on 4 × 6 inch stock and write each job's ZPL into a file; and an X
// display for the browsers, which print only when not headless.
import { type ChildProcess, execFileSync, spawn } from "node:child_process";
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { PrinterDpi } from "../shared/types";

export const queueName = (dpi: PrinterDpi) => `Zebra${dpi}`;

export interface LabelPrinter {
  /** The environment a browser needs to print here: the X display and the CUPS server. */
  env: Record<string, string>;
  /** Makes the queue for `dpi` the default destination, where kiosk and silent printing go. */
  useQueue(dpi: PrinterDpi): void;
  /** The ZPL of the next job that completes on `dpi`'s queue after `print` runs. */
  nextJob(dpi: PrinterDpi, print: () => Promise<unknown>, timeout?: number): Promise<string>;
  stop(): Promise<void>;
}

async function waitFor<T>(probe: () => T | undefined, what: string, timeout = 20_000): Promise<T> {
  for (const deadline = Date.now() + timeout; Date.now() < deadline; await new Promise((r) => setTimeout(r, 50))) {
    const value = probe();
    if (value !== undefined) return value;
  }
  throw new Error(`timed out waiting for ${what}`);
}

/** Xvfb on a display it picks itself. */
async function startDisplay(): Promise<{ display: string; process: ChildProcess }> {
  const child = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  let text = "";
  child.stdio[3]!.on("data", (chunk: Buffer) => (text += chunk.toString()));
  const display = await waitFor(() => (text.includes("\n") ? `:${text.trim()}` : undefined), "Xvfb");
  return { display, process: child };
}

export async function startLabelPrinter(): Promise<LabelPrinter> {
  const root = mkdtempSync(join(tmpdir(), "parcelot-cups-"));
  chmodSync(root, 0o755); // the filters run as CUPS's own user
  for (const dir of ["spool", "cache", "state", "log", "out"]) mkdirSync(join(root, dir));
  mkdirSync(join(root, "tmp"), { mode: 0o1777 });
  chmodSync(join(root, "tmp"), 0o1777);
  const socket = join(root, "cups.sock");
  writeFileSync(join(root, "cups-files.conf"), [
    "FileDevice Yes",
    `ServerRoot ${root}`,
    `RequestRoot ${root}/spool`,
    `CacheDir ${root}/cache`,
    `StateDir ${root}/state`,
    `TempDir ${root}/tmp`,
    `ErrorLog ${root}/log/error_log`,
    `AccessLog ${root}/log/access_log`,
    `PageLog ${root}/log/page_log`,
    "",
  ].join("\n"));
  writeFileSync(join(root, "cupsd.conf"), [
    `Listen ${socket}`,
    "LogLevel warn",
    "Browsing No",
    "WebInterface No",
    "DefaultAuthType None",
    "<Location />", "  Order allow,deny", "  Allow all", "</Location>",
    "<Policy default>", "  <Limit All>", "    Order deny,allow", "  </Limit>", "</Policy>",
    "",
  ].join("\n"));
  const cupsd = spawn("cupsd", ["-f", "-c", join(root, "cupsd.conf"), "-s", join(root, "cups-files.conf")], { stdio: "ignore" });
  const { display, process: xvfb } = await startDisplay();
  const env = { CUPS_SERVER: socket, DISPLAY: display };
  const cups = (command: string, args: string[]) => execFileSync(command, args, { env: { ...process.env, ...env }, stdio: "pipe" }).toString();

  await waitFor(() => (existsSync(socket) ? true : undefined), "cupsd");
  for (const dpi of [203, 300] as const) {
    cups("lpadmin", [
      "-p", queueName(dpi), "-E", "-v", `file://${root}/out/${dpi}.zpl`, "-m", "drv:///sample.drv/zebra.ppd",
      "-o", "PageSize=w288h432", "-o", `Resolution=${dpi}dpi`,
    ]);
  }
  const completed = (dpi: PrinterDpi) => cups("lpstat", ["-W", "completed", "-o", queueName(dpi)]).split("\n").filter(Boolean).length;

  return {
    env,
    useQueue: (dpi) => void cups("lpadmin", ["-d", queueName(dpi)]),
    async nextJob(dpi, print, timeout = 60_000) {
      const before = completed(dpi);
      await print();
      await waitFor(() => (completed(dpi) > before ? true : undefined), `a job on ${queueName(dpi)}`, timeout);
      return readFileSync(join(root, "out", `${dpi}.zpl`), "latin1");
    },
    async stop() {
      for (const child of [cupsd, xvfb]) {
        const exited = new Promise((done) => child.once("exit", done));
        child.kill("SIGTERM");
        if (child.exitCode === null) await exited;
      }
      rmSync(root, { recursive: true, force: true });
    },
  };
}
