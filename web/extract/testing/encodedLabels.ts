// The label of ccittLabel.ts in the encodings the PDF engine decodes with its own WebAssembly
// decoders, each drawn at 4 × 6 inches on Letter: CCITT Group 4 (by Ghostscript's PDF writer), JBIG2
// (a generic region coded with MMR, the Group 4 data Ghostscript wrote, wrapped in JBIG2
// segments), JPEG 2000 (by OpenJPEG's encoder) and 8-bit grey in an ICC-based colour space
// (Ghostscript's grey profile). Node only.
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { PDFDict, PDFDocument, PDFName, PDFNumber, PDFRawStream } from "pdf-lib";
import { labelBits } from "./ccittLabel";
import { imagesPdf, labelAt } from "./testPdfs";

const [width, height] = [800, 1200];

/** Ghostscript's PDF of a Letter page painting the bits as a one-bit image at `place` (width, height, x, y in points), in CCITT G4. */
export function ccittPdf(dir: string, name: string, width: number, height: number, place: [number, number, number, number]): Buffer {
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


/** A page that draws one image, /Im1, at label size on Letter; its image is then replaced. */
const onePicturePage = async () => PDFDocument.load(await imagesPdf([{ pixels: "gray", width: 1, height: 1, at: labelAt }]));

/** The page drawing, as /Im1, an image XObject given by its dictionary and encoded bytes. */
async function encodedImagePdf(dict: Record<string, unknown>, bytes: Uint8Array): Promise<Uint8Array> {
  const pdf = await onePicturePage();
  const page = pdf.getPage(0);
  const image = pdf.context.stream(bytes, { Type: "XObject", Subtype: "Image", Width: width, Height: height, ...dict } as never);
  page.node.setXObject(PDFName.of("Im1"), pdf.context.register(image));
  return pdf.save();
}

/** A JBIG2 segment: number, type, associated with page 1, no referred-to segments. */
function segment(number: number, type: number, data: Uint8Array): Buffer {
  const header = Buffer.alloc(11);
  header.writeUInt32BE(number, 0);
  header[4] = type;
  header[5] = 0;
  header[6] = 1;
  header.writeUInt32BE(data.length, 7);
  return Buffer.concat([header, data]);
}

/** The label as JBIG2: a page information segment, one immediate lossless generic region in MMR, end of page. */
export async function jbig2LabelPdf(ccittPdf: Uint8Array): Promise<Uint8Array> {
  // The Group 4 data of Ghostscript's image, which JBIG2's MMR coding shares.
  const source = await PDFDocument.load(ccittPdf);
  const stream = source.context.enumerateIndirectObjects().map(([, object]) => object)
    .find((object): object is PDFRawStream => object instanceof PDFRawStream && object.dict.get(PDFName.of("Filter")) === PDFName.of("CCITTFaxDecode"));
  const parms = stream?.dict.lookup(PDFName.of("DecodeParms"), PDFDict);
  if (!stream || (parms?.lookup(PDFName.of("K"), PDFNumber)?.asNumber() ?? 0) !== -1) throw new Error("no Group 4 image in the CCITT fixture");
  const pageInfo = Buffer.alloc(19);
  pageInfo.writeUInt32BE(width, 0);
  pageInfo.writeUInt32BE(height, 4);
  const region = Buffer.alloc(18);
  region.writeUInt32BE(width, 0);
  region.writeUInt32BE(height, 4);
  region[17] = 1; // MMR
  const jbig2 = Buffer.concat([segment(0, 48, pageInfo), segment(1, 39, Buffer.concat([region, stream.contents])), segment(2, 49, new Uint8Array())]);
  return encodedImagePdf({ BitsPerComponent: 1, ColorSpace: "DeviceGray", Filter: "JBIG2Decode" }, jbig2);
}

/** 8-bit grey samples of the label, ink 0 and paper 255. */
function greySamples(): Buffer {
  const bits = labelBits(width, height);
  return Buffer.from(bits.map((bit) => (bit ? 0 : 255)));
}

/** The label as a lossless JPEG 2000 file, written by opj_compress from a PGM. */
export function jpxLabelPdf(dir: string): Promise<Uint8Array> {
  writeFileSync(join(dir, "label.pgm"), Buffer.concat([Buffer.from(`P5\n${width} ${height}\n255\n`), greySamples()]));
  execFileSync("opj_compress", ["-i", join(dir, "label.pgm"), "-o", join(dir, "label.jp2")], { stdio: "ignore" });
  return encodedImagePdf({ Filter: "JPXDecode" }, readFileSync(join(dir, "label.jp2")));
}

/** The label as 8-bit grey samples in an ICC-based colour space with Ghostscript's grey profile. */
export async function iccLabelPdf(): Promise<Uint8Array> {
  const pdf = await onePicturePage();
  const profile = pdf.context.register(pdf.context.flateStream(readFileSync("/usr/share/color/icc/ghostscript/sgray.icc"), { N: 1 } as never));
  const image = pdf.context.flateStream(greySamples(), {
    Type: "XObject", Subtype: "Image", Width: width, Height: height, BitsPerComponent: 8, ColorSpace: [PDFName.of("ICCBased"), profile],
  } as never);
  pdf.getPage(0).node.setXObject(PDFName.of("Im1"), pdf.context.register(image));
  return pdf.save();
}
