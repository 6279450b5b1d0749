// Checks a label image against the page's own render of the box it is drawn in, so that the image
// path prints only what the page shows.
import type { PDFPageProxy } from "pdfjs-dist";
import { createWhiteCanvas } from "../../shared/canvas";
import { drawTurned, printIntent, turnedClockwise } from "../finish/finish";
import { agreementGrid, disagreement, edgeCells, inkedCells, largestDisagreement } from "../images/imageAgreement";

/**
 * How far the stored image's shape may differ from its box's, as the log of the ratio: an image
 * fitted into its box a few per cent off prints in its own shape unnoticed; pixels of another
 * shape are far past it.
 */
const largestShapeChange = 0.1;
/** Pixels along the longer side of the compared area: four to a grid cell. */
const comparedPixels = 384;

function greyOf(context: CanvasRenderingContext2D, width: number, height: number): Uint8Array {
  const { data } = context.getImageData(0, 0, width, height);
  const grey = new Uint8Array(width * height);
  for (let i = 0; i < grey.length; i++) grey[i] = (data[i * 4] + data[i * 4 + 1] + data[i * 4 + 2]) / 3;
  return grey;
}

/**
 * The stored `image` as the page shows it in the box `boxPt` (page space, points), before the
 * page's own rotation: upright, or turned by a quarter or a half as its matrix turns it, whichever
 * looks as the page renders that box. Nothing when none does: the image is mirrored or of pixels
 * that are not square, something is drawn over it, part of it is clipped or hidden, or its box
 * reaches off the page. The page's rotation is the caller's to apply, as it turns the page's view.
 */
export async function imageAsShown(page: PDFPageProxy, boxPt: [number, number, number, number], image: HTMLCanvasElement): Promise<HTMLCanvasElement | undefined> {
  const base = page.getViewport({ scale: 1, rotation: 0 });
  const [x0, y0] = base.convertToViewportPoint(boxPt[0], boxPt[1]) as [number, number];
  const [x1, y1] = base.convertToViewportPoint(boxPt[2], boxPt[3]) as [number, number];
  const [left, top, w, h] = [Math.min(x0, x1), Math.min(y0, y1), Math.abs(x1 - x0), Math.abs(y1 - y0)];
  // A box reaching off the page is not all shown: a render does not stop at the page's edge.
  const onPage = left >= -0.5 && top >= -0.5 && left + w <= base.width + 0.5 && top + h <= base.height + 0.5;
  if (w < 1 || h < 1 || !onPage) return undefined;
  const shapeOff = (turn: number) => {
    const [iw, ih] = turn % 180 ? [image.height, image.width] : [image.width, image.height];
    return Math.abs(Math.log(iw / ih / (w / h)));
  };
  const turns = [0, 180, 90, 270].filter((turn) => shapeOff(turn) <= largestShapeChange);
  if (!turns.length) return undefined;

  const scale = comparedPixels / Math.max(w, h);
  const [width, height] = [Math.max(1, Math.round(w * scale)), Math.max(1, Math.round(h * scale))];
  const { columns, rows } = agreementGrid(width, height);
  const cells = (context: CanvasRenderingContext2D) => inkedCells(greyOf(context, width, height), width, height, columns, rows);
  const rendered = createWhiteCanvas(width, height, true);
  const drawn = createWhiteCanvas(width, height, true);
  if (!rendered.context || !drawn.context) return undefined;
  try {
    const viewport = page.getViewport({ scale, rotation: 0, offsetX: -left * scale, offsetY: -top * scale });
    await page.render({ canvas: rendered.canvas, viewport, intent: printIntent }).promise;
    const shown = cells(rendered.context);
    drawn.context.imageSmoothingEnabled = true;
    drawn.context.imageSmoothingQuality = "high";
    // Each turn is tried at the compared size; only the one that agrees is made at full size.
    for (const turn of turns) {
      drawn.context.fillStyle = "#ffffff";
      drawn.context.fillRect(0, 0, width, height);
      drawTurned(drawn.context, image, turn, width, height);
      if (disagreement(shown, cells(drawn.context), columns, rows, edgeCells) <= largestDisagreement) return turnedClockwise(image, turn);
    }
    return undefined;
  } finally {
    rendered.canvas.width = 0;
    drawn.canvas.width = 0;
  }
}
