// Whether blocks of a page are copies of one layout, as labels or stamps printed from one template
// are: ink in the same places, whatever it says. Compared on a coarse grid of the ink map's cells.
import type { InkBounds } from "./inkBounds";
import type { InkMap } from "./inkMap";

/** Bins a side when comparing the layout of two blocks. */
const layoutBins = 8;

/** Each bin's share of inked cells, the block divided into layoutBins × layoutBins bins. */
function layoutOf(map: InkMap, block: InkBounds): Float32Array {
  const shares = new Float32Array(layoutBins * layoutBins);
  const counts = new Float32Array(layoutBins * layoutBins);
  const [w, h] = [block.right - block.left + 1, block.bottom - block.top + 1];
  for (let r = 0; r < h; r++) {
    for (let c = 0; c < w; c++) {
      const bin = Math.floor((r * layoutBins) / h) * layoutBins + Math.floor((c * layoutBins) / w);
      counts[bin]++;
      if (map.inkInCell(block.left + c, block.top + r) > 0) shares[bin]++;
    }
  }
  return shares.map((n, i) => n / counts[i]);
}

/**
 * Whether the blocks are copies of one layout, as labels printed from one template are: the same
 * bins hold ink (a tenth of their cells or more) in nearly all of them; what the ink says may differ.
 */
export function lookAlike(map: InkMap, blocks: InkBounds[]): boolean {
  const [first, ...rest] = blocks.map((block) => layoutOf(map, block).map((share) => (share >= 0.1 ? 1 : 0)));
  return rest.every((layout) => layout.filter((inked, i) => inked === first[i]).length >= 0.85 * layout.length);
}
