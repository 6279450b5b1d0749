// One PDF file in, a finished label or the reason for refusing the file out. Never rejects.
import { getDocument, type PDFDocumentLoadingTask, type PDFPageProxy, type PDFWorker } from "pdfjs-dist";
import { hasPdfName, roundHalfUp } from "../../shared/names";
import type { ExtractionResult, ImagePlacement, LabelCandidate, ParseMethod, PrinterDpi, WholeSheetReason } from "../../shared/types";
import { chooseLabelImage, collectImagePlacements, type OperatorList } from "../images/drawingScan";
import {
  cropTo, findInkCrop, findLabelCrops, fitToLabel, printIntent, renderCropOnLabel, renderPage, renderPageWithout, rotateToPortrait, turnedClockwise,
} from "../finish/finish";
import { coversPage, imagePxPerInch, isSupportedSheet, sheetSizeOf } from "../images/geometry";
import type { Rect, Size } from "../../shared/labelFit";
import { decoderFolderUrl } from "../pdfEngine";
import { renewRendererWorkers, startSparePdfWorker, takePdfWorker } from "../pdfWorkers";
import { imagePrintUrl, pageCropPrintUrl } from "../../print/printImage";
import { placementToCanvas } from "../images/rasterise";
import { ImageSizeScan } from "../images/imageSizes";
import { inStretches, nextTask } from "../../shared/nextTask";
import { LabelSearcher } from "../search/labelSearch";
import { imageAsShown } from "./imageAsShown";
import { visibleDeadline } from "./visibleDeadline";
import { largestUnpackedBytes, unpacksTooLarge } from "./unpackedSize";
import { largestPageOperations, watchOperations } from "./drawingCount";

export const pageCropScale = 2;

export function isPdfFile(file: Pick<File, "name" | "type">): boolean {
  return file.type.includes("pdf") || hasPdfName(file.name);
}

/**
 * The first finished label's 1200 × 1800 preview, and how to make the rest later: every label's
 * print image, and, should those fail, every label's preview.
 */
interface FinishedLabels {
  preview: HTMLCanvasElement;
  /** How many labels the sheet holds, each printing on a page of its own. */
  count: number;
  /** Why the sheet prints whole, when the block search took no labels out of it. */
  whole?: WholeSheetReason;
  /** How many of the pages, after the labels, hold coded parts beside the label image. */
  slips?: number;
  printImages: (dpi: PrinterDpi) => Promise<string[]>;
  previews: () => Promise<HTMLCanvasElement[]>;
}

/**
 * The labels from a page render: the render at the page-crop scale finds the ink, and each label
 * on the sheet (or, when there is no label-sized block, all of the ink) is drawn again from the
 * page, turned and fitted onto a label raster of its own, so that bars and text keep their edges
 * at the label's resolution; to print, once more on the printer's dots. Only the first is drawn
 * before the label is offered. A page that draws nothing is refused, saying why (`whyBlank`).
 */
async function pageCropLabels(page: PDFPageProxy, whyBlank: () => Promise<string>, signal: AbortSignal, searcher?: LabelSearcher): Promise<FinishedLabels> {
  const raster = await renderPage(page, pageCropScale);
  const { crops, whole } = await findLabelCrops(raster, pageCropScale * 72, signal, searcher);
  // Nothing drawn: never offer a white label.
  if (crops.length === 0) throw new Error(await whyBlank());
  const preview = await renderCropOnLabel(page, pageCropScale, crops[0]);
  return {
    preview,
    count: crops.length,
    whole,
    previews: async () => {
      const previews = [preview];
      for (const crop of crops.slice(1)) previews.push(await renderCropOnLabel(page, pageCropScale, crop));
      return previews;
    },
    printImages: async (dpi) => {
      const urls: string[] = [];
      for (const crop of crops) urls.push(await pageCropPrintUrl((grid) => renderCropOnLabel(page, pageCropScale, crop, grid), dpi));
      return urls;
    },
  };
}

/** The fewest places of barcode ink that make a part beside a label image coded: a slip's code shows in 20 or more. */
export const fewestSeedsBeside = 4;

/**
 * The label image's pages followed by a page for each coded part the sheet holds beside the image
 * (a packing or return slip, a receipt): the page rendered with the image painted white is
 * searched as a sheet, each part it finds printing on a page of its own, or all of what stands
 * beside the image on one page when no part has a label's size. Nothing is added when no barcode
 * stands beside the image, as on most sheets.
 */
async function withPartsBeside(labels: FinishedLabels, page: PDFPageProxy, boxPt: [number, number, number, number], signal: AbortSignal, searcher: LabelSearcher): Promise<FinishedLabels> {
  const beside = await renderPageWithout(page, pageCropScale, boxPt);
  const found = await findLabelCrops(beside, pageCropScale * 72, signal, searcher);
  beside.width = 0;
  if (found.whole === "no codes") return labels;
  // A part prints only where barcode ink shows in several places, as a real code's does; a big
  // letter or a logo looks like a code in one or two.
  const crops = found.crops.filter((_, k) => (found.codeSeeds?.[k] ?? 0) >= fewestSeedsBeside);
  if (!crops.length) return labels;
  const render = (crop: Rect, grid?: Size) => renderCropOnLabel(page, pageCropScale, crop, grid);
  return {
    ...labels,
    count: labels.count + crops.length,
    slips: crops.length,
    previews: async () => [...(await labels.previews()), ...(await Promise.all(crops.map((crop) => render(crop))))],
    printImages: async (dpi) => {
      const urls = await labels.printImages(dpi);
      for (const crop of crops) urls.push(await pageCropPrintUrl((grid) => render(crop, grid), dpi));
      return urls;
    },
  };
}

/**
 * The labels from the chosen image: its ink, or, for a scan of the whole sheet (`scanPxPerInch`
 * given), each label the block search finds on it as on a page render. Nothing when the image
 * holds no ink, so that the page is rendered instead.
 */
async function imageLabels(image: HTMLCanvasElement, signal: AbortSignal, searcher?: LabelSearcher, scanPxPerInch?: number): Promise<FinishedLabels | undefined> {
  const { crops, whole } = scanPxPerInch
    ? await findLabelCrops(image, scanPxPerInch, signal, searcher)
    : { crops: [findInkCrop(image)].filter((c): c is Rect => c !== undefined), whole: undefined };
  if (crops.length === 0) return undefined;
  const cropped: HTMLCanvasElement[] = [];
  for (const crop of crops) {
    await nextTask();
    cropped.push(cropTo(image, crop));
  }
  const preview = fitToLabel(cropped[0]);
  return {
    preview,
    count: crops.length,
    whole,
    previews: async () => [preview, ...cropped.slice(1).map(fitToLabel)],
    printImages: async (dpi) => {
      const urls: string[] = [];
      for (const label of cropped) urls.push(await imagePrintUrl(rotateToPortrait(label), dpi));
      return urls;
    },
  };
}

export const blankPage = "Page 1 is blank — only the first page is read";
export const unreadableImage = "The image on page 1 could not be read";
export const tooSlow = "Reading this PDF took too long — it may draw far more than a label needs";
export const tooLargeUnpacked = `This PDF unpacks to more than ${largestUnpackedBytes / 1024 / 1024} MB — far more than a label needs`;
export const tooManyOperations = `Page 1 draws more than ${largestPageOperations.toLocaleString("en")} shapes — far more than a label needs`;
export const tooLargeImage = ([width, height]: [number, number]) =>
  `An image in this PDF is too large to read (${width} × ${height} pixels)`;

/** How long reading one file may take while the page is shown before it is refused, in milliseconds. */
export const readingTimeLimitMs = 10_000;
/**
 * Images larger than this many bytes of RGBA (2400 × 3600 pixels, 600 dpi over 4 × 6 inches) are
 * taken down to it by the PDF engine in its worker, before they reach the page.
 */
export const largestImageBytes = 4 * 2400 * 3600;
/**
 * Images of more pixels than this (a whole page scanned at about 1000 dpi) are not decoded at all:
 * the engine leaves them out, which keeps its memory bounded (decoding an image and taking it
 * down needs about a dozen bytes a pixel).
 */
export const largestDecodedPixels = 100_000_000;

/** The bytes of the file read for its image sizes between two pauses: some 20 ms of reading. */
const sizeScanStretch = 8 * 1024 * 1024;

/**
 * Why page 1 drew nothing: the images it paints could not be decoded, or the engine left out one
 * too large to decode (the file's bytes, which the engine took over, are read again to say so).
 */
async function blankReason(file: File, paintsImages: boolean): Promise<string> {
  if (paintsImages) return unreadableImage;
  // A file of hundreds of megabytes takes half a second to read: a stretch at a time, the page
  // answering between them.
  const bytes = new Uint8Array(await file.arrayBuffer());
  const scan = new ImageSizeScan(bytes);
  await inStretches(bytes.length, sizeScanStretch, (from, to) => scan.read(from, to));
  const largest = scan.largest();
  return largest && largest[0] * largest[1] > largestDecodedPixels ? tooLargeImage(largest) : blankPage;
}

export interface ExtractOptions {
  /** The resolution the print images are made for. */
  printerDpi: PrinterDpi;
  /** The reading time limit; `readingTimeLimitMs` unless given. */
  timeLimitMs?: number;
}

export async function extractLabel(file: File, { printerDpi, timeLimitMs = readingTimeLimitMs }: ExtractOptions = { printerDpi: 203 }): Promise<ExtractionResult> {
  const fileName = file.name;
  const refuse = (reason: string): ExtractionResult => ({ ok: false, reason, fileName });
  if (!isPdfFile(file)) return refuse("Not a PDF file");

  let loadingTask: PDFDocumentLoadingTask | undefined;
  // Whether the print images took over the document: they end its worker once they are made.
  let handedOn = false;
  // The document's worker: the one started ahead. Once the document is done it is ended, and the
  // next file's is started. A document read to its end is asked to close, so that the engine frees
  // its fonts and caches; one refused on the way is not waited for, since a worker busy in one
  // content stream (a compression bomb, say) answers only once the stream is done: its worker is
  // ended at once, which frees its memory.
  let worker: PDFWorker | undefined;
  const endDocument = async (task: PDFDocumentLoadingTask | undefined, own: PDFWorker, atOnce = false) => {
    const closed = task?.destroy().catch(() => undefined);
    if (!atOnce) await closed;
    own.destroy();
    if (atOnce) renewRendererWorkers();
    void startSparePdfWorker();
  };

  // Set when the time limit refuses the file, or a page that draws too much: reading must then
  // start nothing more. Calling off the reading, as the file's end always does, also ends a block
  // search under way and gives back the search worker the reading claimed; a reading that goes on
  // past the refusal claims none.
  let stoppedFor: string | undefined;
  let stop: (reason: string) => void = () => {};
  const stopped = new Promise<ExtractionResult>((resolve) => {
    stop = (reason) => {
      stoppedFor ??= reason;
      resolve(refuse(stoppedFor));
    };
  });
  const calledOff = new AbortController();
  let unwatch = () => {};

  const read = async (): Promise<ExtractionResult> => {
    const data = new Uint8Array(await file.arrayBuffer());
    if (stoppedFor) return refuse(stoppedFor);
    // A stream that unpacks to gigabytes would fill the engine's memory long before the limit.
    if (await unpacksTooLarge(data, calledOff.signal)) return refuse(tooLargeUnpacked);
    if (stoppedFor) return refuse(stoppedFor);
    worker = takePdfWorker();
    unwatch = watchOperations(worker, () => stop(tooManyOperations));
    loadingTask = getDocument({
      data, worker, disableFontFace: false, useSystemFonts: true, wasmUrl: decoderFolderUrl(), canvasMaxAreaInBytes: largestImageBytes,
      maxImageSize: largestDecodedPixels,
    });
    const pdf = await loadingTask.promise;
    const page = await pdf.getPage(1);
    const { width, height } = page.getViewport({ scale: 1 });
    if (!isSupportedSheet(width, height)) {
      return refuse(`Page is ${roundHalfUp(width)}×${roundHalfUp(height)} pt — expected A4 or Letter`);
    }

    // The scan and the image path only choose the method: any failure there means a page render.
    let operatorList: OperatorList | undefined;
    let placements: ImagePlacement[];
    try {
      operatorList = await page.getOperatorList({ intent: printIntent });
      placements = collectImagePlacements(operatorList, page.userUnit);
    } catch {
      placements = [];
    }
    await nextTask();
    const chosen = chooseLabelImage(placements);
    // The block search's worker starts while the page or the image is drawn: a page render is
    // searched, and so is a scan of the whole sheet.
    const searcher = !chosen || coversPage(chosen.drawWidthPt, chosen.drawHeightPt, width, height) ? new LabelSearcher(calledOff.signal) : undefined;
    const stored = chosen && operatorList ? await placementToCanvas(page, chosen, operatorList).catch(() => undefined) : undefined;
    await nextTask();
    // The image's own pixels print only as the page shows them (turned as its matrix and the
    // page's rotation turn them); where they are not what the page shows, the page's render prints.
    const shown = stored && chosen?.boxPt ? await imageAsShown(page, chosen.boxPt, stored).catch(() => undefined) : stored;
    const image = shown && turnedClockwise(shown, page.rotate);
    if (stored && stored !== shown) stored.width = 0;
    if (shown && shown !== image) shown.width = 0;
    // A scan of the whole sheet is searched at its own resolution (the engine may have taken it down).
    const scanPxPerInch = chosen && image && coversPage(chosen.drawWidthPt, chosen.drawHeightPt, width, height)
      ? imagePxPerInch([image.width, image.height], [chosen.drawWidthPt, chosen.drawHeightPt]) : undefined;
    const ownImage = image && (await imageLabels(image, calledOff.signal, searcher, scanPxPerInch));
    // What a sheet holds beside a label image it does not cover, a slip's own barcode among it, prints too.
    const fromImage = ownImage && chosen?.boxPt && !scanPxPerInch
      ? await withPartsBeside(ownImage, page, chosen.boxPt, calledOff.signal, new LabelSearcher(calledOff.signal))
      : ownImage;
    const parseMethod: ParseMethod = fromImage ? "embedded-image" : "page-crop";
    const labels = fromImage || (await pageCropLabels(page, () => blankReason(file, placements.length > 0 && !stored), calledOff.signal, searcher ?? new LabelSearcher(calledOff.signal)));
    await nextTask();
    const labelPreviewUrl = labels.preview.toDataURL("image/png");

    // The print images are made once the first label is offered, so that the prompt never waits
    // for them nor for a sheet's other labels. Should they fail, the labels' previews print instead.
    const [task, own] = [loadingTask, worker];
    const printImages = new Promise<void>((start) => setTimeout(start))
      .then(() => labels.printImages(printerDpi))
      .catch(async () => (await labels.previews()).map((preview) => preview.toDataURL("image/png")))
      .catch(() => [labelPreviewUrl])
      .finally(() => endDocument(task, own));
    handedOn = true;

    const candidate: LabelCandidate = {
      fileName,
      pageWidthPt: width,
      pageHeightPt: height,
      sheetSize: sheetSizeOf(width, height),
      parseMethod,
      labelPreviewUrl,
      labelCount: labels.count,
      ...(labels.whole && { wholeSheet: labels.whole }),
      ...(labels.slips && { slipCount: labels.slips }),
      ...(pdf.numPages > 1 && { pageCount: pdf.numPages }),
      printDpi: printerDpi,
      printImages,
    };
    return { ok: true, candidate };
  };

  // A file that takes too long while the page is shown is refused and its worker ended, which
  // stops what is left of reading it (a reading not yet past loading the file starts no worker).
  const cancelDeadline = visibleDeadline(timeLimitMs, () => stop(tooSlow));
  const reading = read().catch((error: unknown) => refuse(error instanceof Error ? error.message : "Failed to read PDF"));
  try {
    return await Promise.race([reading, stopped]);
  } finally {
    cancelDeadline();
    unwatch();
    calledOff.abort();
    if (!handedOn && worker) await endDocument(loadingTask, worker, stoppedFor !== undefined);
  }
}
