// Finds the images painted on a page from its operator list, and picks the one holding the label.
import { OPS } from "pdfjs-dist";
import type { ImagePlacement } from "../../shared/types";
import { hasLabelAspect, isAtLeastSmallestLabel, isLabelDrawSize } from "./geometry";

/** [a, b, c, d, e, f]: maps (x, y) to (a·x + c·y + e, b·x + d·y + f). */
export type Transform = readonly [number, number, number, number, number, number];

export interface OperatorList {
  fnArray: ArrayLike<number>;
  argsArray: ArrayLike<unknown>;
}

export const inlinePrefix = "__inline_";
const identity: Transform = [1, 0, 0, 1, 0, 0];

/** The composition of the PDF `cm` operator: `operand` first, then `current`. */
export function multiplyTransform(current: ArrayLike<number>, operand: ArrayLike<number>): Transform {
  const [m0, m1, m2, m3, m4, m5] = Array.from(current);
  const [t0, t1, t2, t3, t4, t5] = Array.from(operand);
  return [
    m0 * t0 + m2 * t1,
    m1 * t0 + m3 * t1,
    m0 * t2 + m2 * t3,
    m1 * t2 + m3 * t3,
    m0 * t4 + m2 * t5 + m4,
    m1 * t4 + m3 * t5 + m5,
  ];
}

const isList = (value: unknown): value is ArrayLike<unknown> => Array.isArray(value) || ArrayBuffer.isView(value);

/**
 * Every image painting on the page, in painting order. Only save, restore and transform move the
 * matrix. Drawn lengths are in points, the page's user unit (its points' size, 1 unless the page
 * says) applied; the box stays in the page's own units, as the engine's viewports take it.
 */
export function collectImagePlacements(operatorList: OperatorList, userUnit = 1): ImagePlacement[] {
  const stack: Transform[] = [identity];
  const placements: ImagePlacement[] = [];
  const { fnArray, argsArray } = operatorList;

  for (let i = 0; i < fnArray.length; i++) {
    const op = fnArray[i];
    const args = argsArray[i];
    const [a, b, c, d, e, f] = stack[stack.length - 1];
    // The unit square's corners under the matrix: (0,0) (1,0) (0,1) (1,1).
    const xs = [e, a + e, c + e, a + c + e];
    const ys = [f, b + f, d + f, b + d + f];
    const boxPt: [number, number, number, number] = [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
    const drawn = { drawWidthPt: Math.hypot(a, b) * userUnit, drawHeightPt: Math.hypot(c, d) * userUnit, boxPt };
    switch (op) {
      case OPS.save:
        stack.push(stack[stack.length - 1]);
        break;
      case OPS.restore:
        if (stack.length > 1) stack.pop();
        break;
      case OPS.transform:
        if (isList(args)) stack[stack.length - 1] = multiplyTransform(stack[stack.length - 1], args as ArrayLike<number>);
        break;
      case OPS.paintImageXObject:
        if (isList(args)) {
          placements.push({ objId: String(args[0]), pixelWidth: Number(args[1]), pixelHeight: Number(args[2]), ...drawn });
        }
        break;
      case OPS.paintInlineImageXObject: {
        if (!isList(args)) break;
        const image = args[0] as { width?: number; height?: number } | null | undefined;
        if (!image || !image.width || !image.height) break;
        placements.push({ objId: `${inlinePrefix}${i}`, pixelWidth: image.width, pixelHeight: image.height, ...drawn });
        break;
      }
    }
  }
  return placements;
}

const largestByPixels = (placements: readonly ImagePlacement[]): ImagePlacement | undefined =>
  placements.reduce<ImagePlacement | undefined>(
    (best, p) => (!best || p.pixelWidth * p.pixelHeight > best.pixelWidth * best.pixelHeight ? p : best),
    undefined,
  );

/**
 * The label image: among those drawn at label size, else among those shaped 2:3 and drawn at least
 * about 2 × 3 inches (the smallest label), the one with the most pixels (the first painted on a
 * tie). Nothing when no image is either: a page whose images are only logos, barcodes, watermarks
 * or rules holds its label in vector drawing, which the page render finds; a small picture shaped
 * 2:3 is a logo, never a label to be blown up to the stock.
 */
export function chooseLabelImage(placements: readonly ImagePlacement[]): ImagePlacement | undefined {
  const labelSized = placements.filter((p) => isLabelDrawSize(p.drawWidthPt, p.drawHeightPt));
  if (labelSized.length) return largestByPixels(labelSized);
  return largestByPixels(placements.filter((p) =>
    hasLabelAspect(p.pixelWidth, p.pixelHeight) && isAtLeastSmallestLabel(p.drawWidthPt, p.drawHeightPt)));
}
