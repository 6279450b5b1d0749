// One PDF file in, a finished label or the reason for refusing the file out. Never rejects.
import { getDocument, type PDFDocumentLoadingTask } from "pdfjs-dist";
import type { ExtractionResult, ImagePlacement, LabelCandidate, ParseMethod } from "../shared/types";
import { chooseLabelImage, collectImagePlacements, type OperatorList } from "./drawingScan";
import { cropWhitespace, fitToLabel, renderPage } from "./finish";
import { isSupportedSheet, sheetSizeOf } from "./geometry";
import { placementToCanvas } from "./rasterise";

export const pageCropScale = 2;

const roundHalfUp = (value: number) => Math.floor(value + 0.5);

export function isPdfFile(file: Pick<File, "name" | "type">): boolean {
  return file.type.includes("pdf") || file.name.toLowerCase().endsWith(".pdf");
}

export async function extractLabel(file: File): Promise<ExtractionResult> {
  const fileName = file.name;
  const refuse = (reason: string): ExtractionResult => ({ ok: false, reason, fileName });
  if (!isPdfFile(file)) return refuse("Not a PDF file");

  let loadingTask: PDFDocumentLoadingTask | undefined;
  try {
    const data = new Uint8Array(await file.arrayBuffer());
    loadingTask = getDocument({ data, disableFontFace: false, useSystemFonts: true });
    const pdf = await loadingTask.promise;
    const page = await pdf.getPage(1);
    const { width, height } = page.getViewport({ scale: 1 });
    if (!isSupportedSheet(width, height)) {
      return refuse(`Page is ${roundHalfUp(width)}×${roundHalfUp(height)} pt — expected A4 or Letter`);
    }

    // The scan and the image path only choose the method: any failure there means a page render.
    let operatorList: OperatorList | undefined;
    let placements: ImagePlacement[] = [];
    try {
      operatorList = await page.getOperatorList();
      placements = collectImagePlacements(operatorList);
    } catch {
      placements = [];
    }
    const chosen = chooseLabelImage(placements);
    let raster: HTMLCanvasElement | undefined;
    let parseMethod: ParseMethod = "embedded-image";
    if (chosen && operatorList) {
      raster = await placementToCanvas(page, chosen, operatorList).catch(() => undefined);
    }
    if (!raster) {
      parseMethod = "page-crop";
      raster = await renderPage(page, pageCropScale);
    }

    const candidate: LabelCandidate = {
      fileName,
      pageWidthPt: width,
      pageHeightPt: height,
      sheetSize: sheetSizeOf(width, height),
      parseMethod,
      labelPreviewUrl: fitToLabel(cropWhitespace(raster)).toDataURL("image/png"),
    };
    return { ok: true, candidate };
  } catch (error) {
    return refuse(error instanceof Error ? error.message : "Failed to read PDF");
  } finally {
    // Releases the document and ends the worker PDF.js started for it.
    await loadingTask?.destroy().catch(() => undefined);
  }
}
