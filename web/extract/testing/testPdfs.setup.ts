// Global set-up of the browser tests: the one fixture that needs a Node tool, a PDF that opens
// only with a password, made by qpdf.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { TestProject } from "vitest/node";
import { imagesPdf, labelAt } from "./testPdfs";

declare module "vitest" {
  export interface ProvidedContext {
    encryptedPdf: string;
  }
}

export default async function setup(project: TestProject) {
  const dir = mkdtempSync(join(tmpdir(), "parcelot-pdfs-"));
  try {
    writeFileSync(join(dir, "plain.pdf"), await imagesPdf([{ pixels: "gray", width: 400, height: 600, at: labelAt }]));
    execFileSync("qpdf", ["--encrypt", "user-secret", "owner-secret", "256", "--", join(dir, "plain.pdf"), join(dir, "locked.pdf")]);
    project.provide("encryptedPdf", readFileSync(join(dir, "locked.pdf")).toString("base64"));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
