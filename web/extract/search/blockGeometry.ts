// Blocks of the ink map's cells, as the block search and the joining of a label's parts weigh
// them: their sides, unions and overlaps, and the label stocks and half sheet they are held to.
import type { InkBounds } from "./inkBounds";
import type { InkMap } from "./inkMap";

/** Label stock, short and long side in inches: 4 × 6 inches, and A6 (105 × 148 mm). */
export const labelStocks: readonly [number, number][] = [[4, 6], [105 / 25.4, 148 / 25.4]];

/** The block's short and long side, in cells. */
export const sides = (b: InkBounds) => {
  const w = b.right - b.left + 1;
  const h = b.bottom - b.top + 1;
  return [Math.min(w, h), Math.max(w, h)];
};

/** The smallest label, short and long side in inches. */
export const smallestLabelIn = [2, 3] as const;

/** Whether either side of the block falls short of `[short, long]` inches. */
export function isSmallerThan(block: InkBounds, [short, long]: readonly [number, number], cellsPerInch: number): boolean {
  const [s, l] = sides(block);
  return s < short * cellsPerInch || l < long * cellsPerInch;
}

/** How far a label's ink box may fall short of, or overshoot, its stock's sides. */
export const shortSideRange = [0.8, 1.1] as const;
export const longSideRange = [0.65, 1.1] as const;

/** Whether the block has a label stock's size, as `shortSideRange` and `longSideRange` allow. */
export function isLabelSized(block: InkBounds, cellsPerInch: number): boolean {
  const [short, long] = sides(block);
  return labelStocks.some(([s, l]) =>
    short >= shortSideRange[0] * s * cellsPerInch && short <= shortSideRange[1] * s * cellsPerInch &&
    long >= longSideRange[0] * l * cellsPerInch && long <= longSideRange[1] * l * cellsPerInch);
}

/** Whether the block fits in half the sheet the map covers. */
export function fitsHalfSheet(block: InkBounds, map: InkMap): boolean {
  const [pageShort, pageLong] = [Math.min(map.columns, map.rows), Math.max(map.columns, map.rows)];
  const [short, long] = sides(block);
  return short <= pageLong / 2 && long <= pageShort;
}

/** The union of blocks tight to their ink: tight to the ink of all of them. */
export const union = (a: InkBounds, b: InkBounds): InkBounds => ({
  left: Math.min(a.left, b.left),
  top: Math.min(a.top, b.top),
  right: Math.max(a.right, b.right),
  bottom: Math.max(a.bottom, b.bottom),
});

/** Whether two blocks share a cell. */
export const overlap = (a: InkBounds, b: InkBounds) => a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;

/** Whether block `a` holds block `b` whole. */
export const contains = (a: InkBounds, b: InkBounds) => b.left >= a.left && b.right <= a.right && b.top >= a.top && b.bottom <= a.bottom;
