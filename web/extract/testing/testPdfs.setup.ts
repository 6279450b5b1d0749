// Global set-up of the browser tests: the fixtures that need a Node tool. A PDF that opens only
// with a password, made by qpdf; a label as one-bit CCITT Group 4 images, as postal label services
// send them, and in JBIG2, JPEG 2000 and ICC-based grey (encodedLabels.ts); and the files that make
// reading work hard, too large to pass by message, written where the browser can fetch them.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { TestProject } from "vitest/node";
import { ccittPdf, iccLabelPdf, jbig2LabelPdf, jpxLabelPdf } from "./encodedLabels";
import { writeHostilePdfs } from "./hostilePdfs";
import { imagesPdf, labelAt } from "./testPdfs";

declare module "vitest" {
  export interface ProvidedContext {
    encryptedPdf: string;
    /** A 4 × 6 inch label drawn at label size on Letter, and a Letter page scanned whole with the label in its top half. */
    ccittLabelPdf: string;
    ccittPagePdf: string;
    /** The label of ccittLabelPdf as JBIG2, JPEG 2000 and ICC-based grey. */
    jbig2LabelPdf: string;
    jpxLabelPdf: string;
    iccLabelPdf: string;
  }
}

export default async function setup(project: TestProject) {
  const dir = mkdtempSync(join(tmpdir(), "parcelot-pdfs-"));
  try {
    writeFileSync(join(dir, "plain.pdf"), await imagesPdf([{ pixels: "gray", width: 400, height: 600, at: labelAt }]));
    execFileSync("qpdf", ["--encrypt", "user-secret", "owner-secret", "256", "--", join(dir, "plain.pdf"), join(dir, "locked.pdf")]);
    project.provide("encryptedPdf", readFileSync(join(dir, "locked.pdf")).toString("base64"));
    const ccittLabel = ccittPdf(dir, "label", 800, 1200, [288, 432, 36, 324]);
    project.provide("ccittLabelPdf", ccittLabel.toString("base64"));
    project.provide("jbig2LabelPdf", Buffer.from(await jbig2LabelPdf(ccittLabel)).toString("base64"));
    project.provide("jpxLabelPdf", Buffer.from(await jpxLabelPdf(dir)).toString("base64"));
    project.provide("iccLabelPdf", Buffer.from(await iccLabelPdf()).toString("base64"));
    project.provide("ccittPagePdf", ccittPdf(dir, "page", 1700, 2200, [612, 792, 0, 0]).toString("base64"));
    writeHostilePdfs(project.config.root);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
