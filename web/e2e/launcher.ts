// Starts the real launcher for a test: a fake URL opener on PATH records the page URL, and the
// terminal form of the information box is dismissed by a line on standard input.
import { type ChildProcess, spawn } from "node:child_process";
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

export const launcherPath = process.env.PARCELOT_LAUNCHER ?? resolve(import.meta.dirname, "../../build/native/parcelot");

export interface RunningLauncher {
  url: string;
  process: ChildProcess;
  /** Dismisses the box and resolves to the exit status. */
  stop(): Promise<number | null>;
}

export async function startLauncher(): Promise<RunningLauncher> {
  const dir = mkdtempSync(join(tmpdir(), "parcelot-e2e-"));
  const record = join(dir, "url");
  const opener = join(dir, "xdg-open");
  writeFileSync(opener, `#!/bin/sh\nprintf '%s' "$1" > '${record}.tmp' && mv '${record}.tmp' '${record}'\n`);
  chmodSync(opener, 0o755);

  const child = spawn(launcherPath, [], {
    env: { PATH: `${dir}:/usr/bin:/bin`, HOME: dir },
    stdio: ["pipe", "ignore", "ignore"],
  });
  const exited = new Promise<number | null>((done) => child.once("exit", (code) => done(code)));

  for (let waited = 0; !existsSync(record); waited += 20) {
    if (waited > 20_000 || child.exitCode !== null) throw new Error("the launcher did not open the browser");
    await new Promise((r) => setTimeout(r, 20));
  }
  const url = readFileSync(record, "utf8");
  return {
    url,
    process: child,
    async stop() {
      child.stdin?.end("\n");
      const code = await exited;
      rmSync(dir, { recursive: true, force: true });
      return code;
    },
  };
}
