// Checks a label image against the page's own render of the box it is drawn in, so that the image
// path prints only what the page shows.
import type { PDFPageProxy } from "pdfjs-dist";
import { createWhiteCanvas } from "../../shared/canvas";
import { printIntent } from "../finish/finish";
import { agreementGrid, disagreement, inkedCells, largestDisagreement } from "../images/imageAgreement";

/** How far the stored image's shape may differ from its box's (as a log of the ratio): rounding of pixel counts. */
const largestShapeChange = 0.02;
/** Pixels along the longer side of the compared area: four to a grid cell. */
const comparedPixels = 384;

function greyOf(context: CanvasRenderingContext2D, width: number, height: number): Uint8Array {
  const { data } = context.getImageData(0, 0, width, height);
  const grey = new Uint8Array(width * height);
  for (let i = 0; i < grey.length; i++) grey[i] = (data[i * 4] + data[i * 4 + 1] + data[i * 4 + 2]) / 3;
  return grey;
}

/**
 * Whether `image`, its stored pixels upright in the box `boxPt` (page space, points), looks as the
 * page renders that box before the page's own rotation: no turn or mirror by its matrix, nothing
 * drawn over it, nothing of it clipped or hidden, the box on the page. The page's rotation is the
 * caller's to apply to the image, as it turns the page's view.
 */
export async function imageShowsAsDrawn(page: PDFPageProxy, boxPt: [number, number, number, number], image: HTMLCanvasElement): Promise<boolean> {
  const base = page.getViewport({ scale: 1, rotation: 0 });
  const [x0, y0] = base.convertToViewportPoint(boxPt[0], boxPt[1]) as [number, number];
  const [x1, y1] = base.convertToViewportPoint(boxPt[2], boxPt[3]) as [number, number];
  const [left, top, w, h] = [Math.min(x0, x1), Math.min(y0, y1), Math.abs(x1 - x0), Math.abs(y1 - y0)];
  // A box reaching off the page is not all shown: a render does not stop at the page's edge.
  const onPage = left >= -0.5 && top >= -0.5 && left + w <= base.width + 0.5 && top + h <= base.height + 0.5;
  if (w < 1 || h < 1 || !onPage) return false;
  // Pixels that are not square (or a turn by a quarter) give the stored image another shape than its box.
  if (Math.abs(Math.log(image.width / image.height / (w / h))) > largestShapeChange) return false;
  const scale = comparedPixels / Math.max(w, h);
  const [width, height] = [Math.max(1, Math.round(w * scale)), Math.max(1, Math.round(h * scale))];
  const rendered = createWhiteCanvas(width, height, true);
  const stored = createWhiteCanvas(width, height, true);
  if (!rendered.context || !stored.context) return false;
  try {
    const viewport = page.getViewport({ scale, rotation: 0, offsetX: -left * scale, offsetY: -top * scale });
    await page.render({ canvas: rendered.canvas, canvasContext: rendered.context, viewport, intent: printIntent }).promise;
    stored.context.imageSmoothingEnabled = true;
    stored.context.imageSmoothingQuality = "high";
    stored.context.drawImage(image, 0, 0, width, height);
    const { columns, rows } = agreementGrid(width, height);
    const cells = (context: CanvasRenderingContext2D) => inkedCells(greyOf(context, width, height), width, height, columns, rows);
    return disagreement(cells(rendered.context), cells(stored.context), columns, rows) <= largestDisagreement;
  } finally {
    rendered.canvas.width = 0;
    stored.canvas.width = 0;
  }
}
