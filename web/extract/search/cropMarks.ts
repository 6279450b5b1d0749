// Crop marks: the short thin strokes printed outside a label's corners to show where to cut it.
// They stand apart from all other ink, a little beyond the label's edges, so a label's ink with
// its marks is wider and taller than the label itself; the ink map leaves them out.

/** What counts as a crop mark, in inches. */
export const cropMarkOptions = {
  /** The longest a mark runs: printed marks are about a sixth to a quarter of an inch. */
  longestIn: 0.35,
  /** The shortest: a dot or a hyphen is not a mark. */
  shortestIn: 0.1,
  /** The thickest a mark is, across it: a hairline, at most a point or so. */
  thickestIn: 0.03,
  /** How far all other ink stays from a mark on every side. */
  clearIn: 0.06,
};

/**
 * Empties the cells of every crop mark in a grid of `columns` × `rows` ink counts, `cellsPerInch`
 * cells to the inch: each piece of ink (cells joined side to side or corner to corner) that is a
 * straight level or upright stroke between `shortestIn` and `longestIn` long and at most
 * `thickestIn` thick, with no other ink within `clearIn` of it.
 */
export function leaveOutCropMarks(inkCells: Uint8Array, columns: number, rows: number, cellsPerInch: number) {
  const { longestIn, shortestIn, thickestIn, clearIn } = cropMarkOptions;
  const [longest, shortest] = [Math.round(longestIn * cellsPerInch), Math.max(2, Math.round(shortestIn * cellsPerInch))];
  // A hairline may straddle two rows of cells.
  const thickest = Math.max(2, Math.ceil(thickestIn * cellsPerInch));
  const clear = Math.max(1, Math.round(clearIn * cellsPerInch));
  const seen = new Uint8Array(inkCells.length);
  const piece: number[] = [];
  for (let first = 0; first < inkCells.length; first++) {
    if (!inkCells[first] || seen[first]) continue;
    // The piece of ink the cell is in, and its bounds; a piece grown past a mark's size is no mark.
    piece.length = 0;
    piece.push(first);
    seen[first] = 1;
    let [left, right, top, bottom] = [columns, -1, rows, -1];
    for (let k = 0; k < piece.length; k++) {
      const [c, r] = [piece[k] % columns, Math.floor(piece[k] / columns)];
      [left, right, top, bottom] = [Math.min(left, c), Math.max(right, c), Math.min(top, r), Math.max(bottom, r)];
      for (let dr = -1; dr <= 1; dr++) {
        for (let dc = -1; dc <= 1; dc++) {
          const [nc, nr] = [c + dc, r + dr];
          if (nc < 0 || nr < 0 || nc >= columns || nr >= rows) continue;
          const n = nr * columns + nc;
          if (inkCells[n] && !seen[n]) {
            seen[n] = 1;
            piece.push(n);
          }
        }
      }
    }
    const [w, h] = [right - left + 1, bottom - top + 1];
    const [long, across] = [Math.max(w, h), Math.min(w, h)];
    if (long > longest || long < shortest || across > thickest) continue;
    // Apart from all other ink: the cells round it hold only its own.
    let near = 0;
    for (let r = Math.max(0, top - clear); r <= Math.min(rows - 1, bottom + clear); r++) {
      for (let c = Math.max(0, left - clear); c <= Math.min(columns - 1, right + clear); c++) if (inkCells[r * columns + c]) near++;
    }
    if (near !== piece.length) continue;
    for (const cell of piece) inkCells[cell] = 0;
  }
}
