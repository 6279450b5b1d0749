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
