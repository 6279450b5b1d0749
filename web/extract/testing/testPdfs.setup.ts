// Global set-up of the browser tests: the fixtures that need a Node tool. A PDF that opens only
// with a password, made by qpdf; labels as one-bit images in CCITT Group 4, as postal label
// services send them, written by Ghostscript's PDF writer, and the same label in JBIG2, JPEG 2000
// and ICC-based grey; and the files that make reading work
// hard, too large to pass by message, written where the browser can fetch them.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { TestProject } from "vitest/node";
import { labelBits } from "./ccittLabel";
import { iccLabelPdf, jbig2LabelPdf, jpxLabelPdf } from "./encodedLabels";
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

/** Ghostscript's PDF of a Letter page painting the bits as a one-bit image at `place` (width, height, x, y in points), in CCITT G4. */
function ccittPdf(dir: string, name: string, width: number, height: number, place: [number, number, number, number]): Buffer {
  const bits = labelBits(width, height);
  const stride = Math.ceil(width / 8);
  const bytes = Buffer.alloc(stride * height, 0xff); // 1 is white in a DeviceGray image
  for (let i = 0; i < bits.length; i++) if (bits[i]) bytes[Math.floor(i / width) * stride + ((i % width) >> 3)] &= ~(0x80 >> (i % width & 7));
  const [w, h, x, y] = place;
  writeFileSync(join(dir, `${name}.ps`), [
    "%!PS", "<< /PageSize [612 792] >> setpagedevice", `${x} ${y} translate ${w} ${h} scale`,
    `${width} ${height} 1 [${width} 0 0 -${height} 0 ${height}] currentfile /ASCIIHexDecode filter image`,
    `${bytes.toString("hex")}>`, "showpage", "",
  ].join("\n"));
  execFileSync("gs", [
    "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite", "-dEncodeMonoImages=true", "-dAutoFilterMonoImages=false",
    "-dMonoImageFilter=/CCITTFaxEncode", "-dDownsampleMonoImages=false", `-sOutputFile=${join(dir, `${name}.pdf`)}`, join(dir, `${name}.ps`),
  ]);
  const pdf = readFileSync(join(dir, `${name}.pdf`));
  if (!pdf.includes("/CCITTFaxDecode")) throw new Error(`${name}: Ghostscript did not write a CCITT image`);
  return pdf;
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
