// Boxes drawn in dashed cut lines on all four sides: a label (or a receipt) to be cut out of the
// sheet along the dashes. Nothing inside such a box belongs to anything outside it, however near
// it stands: a return sheet's label sits in one with instructions a few lines above it.
import { contains, overlap, union } from "./blockGeometry";
import type { InkBounds } from "./inkBounds";
import type { DashedLines, InkMap } from "./inkMap";

export const cutOutOptions = {
  /** Dashes of one line stand at most this far apart, in inches (the dashed line finder's longest dash and gap is 0.15 in). */
  dashGapIn: 0.2,
  /** How far, in inches, a cut-out's ink may reach past half the sheet: its dashes stand round it. */
  pastHalfSheetIn: 0.15,
  /** Each side's line runs along at least this share of the side (a receipt's box may be cut into at a corner). */
  sideShare: 0.8,
  /** The shortest side of a cut-out box, in inches: a cut-out label's ink is at least 1.6 in across. */
  shortestSideIn: 1.6,
} as const;

/** How far past a box's edge a part's ink may be what the edge cuts through, in inches: a line of large text. */
const straddleIn = 0.25;

/** Boxes whose edges lie this many cells apart or less are one box found twice. */
const sameCells = 2;

/** A run of dash cells along one line of cells: the line, and its first and last cell. */
interface Segment {
  at: number;
  from: number;
  to: number;
}

/** The runs of dash cells of `lines` along each row (level) or column (upright), gaps of up to `gap` cells bridged, at least `shortest` long. */
function segments(map: InkMap, lines: DashedLines, gap: number, shortest: number): Segment[] {
  const level = lines === "level";
  const [count, length] = level ? [map.rows, map.columns] : [map.columns, map.rows];
  const found: Segment[] = [];
  for (let at = 0; at < count; at++) {
    // Whole lines without a dash, most of them, cost one count.
    if (map.dashesIn(level ? { left: 0, top: at, right: length - 1, bottom: at } : { left: at, top: 0, right: at, bottom: length - 1 }, lines) === 0) continue;
    let from = -1;
    let last = -Infinity;
    const close = () => {
      if (from >= 0 && last - from + 1 >= shortest) found.push({ at, from, to: last });
    };
    for (let k = 0; k < length; k++) {
      const cell = level ? { left: k, top: at, right: k, bottom: at } : { left: at, top: k, right: at, bottom: k };
      if (map.dashesIn(cell, lines) === 0) continue;
      if (k - last > gap + 1) {
        close();
        from = k;
      }
      last = k;
    }
    close();
  }
  return found;
}

/**
 * The sheet's cut-out boxes, in cells, each from the outer edge of its dashes: two level and two
 * upright dashed lines, each running along most of the side between the other two. A box found
 * twice over is one; a box holding others (a double dashed line's outer one, lines round a set of
 * boxes) is none.
 */
export function cutOutFrames(map: InkMap, cellsPerInch: number): InkBounds[] {
  if (map.dashesIn({ left: 0, top: 0, right: map.columns - 1, bottom: map.rows - 1 }) === 0) return [];
  const gap = Math.ceil(cutOutOptions.dashGapIn * cellsPerInch);
  const shortest = Math.round(cutOutOptions.shortestSideIn * cellsPerInch);
  const shortestLine = Math.floor(cutOutOptions.sideShare * shortest);
  const level = segments(map, "level", gap, shortestLine);
  const upright = segments(map, "upright", gap, shortestLine);
  // Segment `s` runs along most of the span from `from` to `to` (and maybe on, past a corner, as a
  // side shared with the next box).
  const spans = (s: Segment, from: number, to: number) => Math.min(s.to, to) - Math.max(s.from, from) >= cutOutOptions.sideShare * (to - from);
  const boxes: InkBounds[] = [];
  for (const [i, left] of upright.entries()) {
    for (const right of upright.slice(i + 1)) {
      const [a, b] = left.at < right.at ? [left, right] : [right, left];
      if (b.at - a.at < shortest) continue;
      for (const [j, upper] of level.entries()) {
        for (const lower of level.slice(j + 1)) {
          const [t, u] = upper.at < lower.at ? [upper, lower] : [lower, upper];
          if (u.at - t.at < shortest || ![t, u].every((s) => spans(s, a.at, b.at)) || ![a, b].every((s) => spans(s, t.at, u.at))) continue;
          boxes.push({ left: a.at, top: t.at, right: b.at, bottom: u.at });
        }
      }
    }
  }
  // Boxes found twice over (a line across two cells gives two) are one: the outermost edges of them.
  const merged: InkBounds[] = [];
  for (const box of boxes) {
    const k = merged.findIndex((other) =>
      Math.max(Math.abs(other.left - box.left), Math.abs(other.top - box.top), Math.abs(other.right - box.right), Math.abs(other.bottom - box.bottom)) <= sameCells);
    if (k < 0) merged.push(box);
    else merged[k] = union(merged[k], box);
  }
  // Lines round a set of boxes make a box holding them, which is no cut-out of its own.
  return merged.filter((box) => !merged.some((other) => other !== box && contains(box, other)));
}

/** What the cut-out boxes make of the labels chosen: every label, box labels apart. */
export interface AroundCutOuts {
  labels: InkBounds[];
  /** The labels that are a cut-out box, to its dashes' outer edge. */
  boxLabels: InkBounds[];
}

/**
 * The labels with each cut-out box apart from them: a box holding a code is a label of its own,
 * to the outer edge of its dashes, unless it holds two or more labels chosen that each stand
 * apart (framed: then those stand); a label reaching into a box keeps only its coded parts
 * outside it (the instructions above a cut-out label, a slip below it). `isLabel` says whether a
 * box's ink can be a label, `standsApart` whether a label chosen is framed.
 */
export function aroundCutOuts(
  map: InkMap, cellsPerInch: number, codes: { inside(block: InkBounds): number }, labels: InkBounds[], boxes: InkBounds[],
  isLabel: (ink: InkBounds) => boolean, standsApart: (label: InkBounds) => boolean,
): AroundCutOuts {
  const boxLabels: InkBounds[] = [];
  const standing: InkBounds[] = [];
  const openBoxes: InkBounds[] = [];
  for (const box of boxes) {
    const ink = map.tighten(box);
    const held = labels.filter((label) => contains(box, label));
    if (held.length >= 2 && held.every(standsApart)) standing.push(...held);
    else {
      openBoxes.push(box);
      if (ink && codes.inside(ink) > 0 && isLabel(ink)) boxLabels.push(box);
    }
  }
  // The parts of `label` outside `box`: above and below it, and beside it along its rows.
  const outside = (label: InkBounds, box: InkBounds): InkBounds[] => {
    const [top, bottom] = [Math.max(label.top, box.top), Math.min(label.bottom, box.bottom)];
    return [
      { ...label, bottom: box.top - 1 },
      { ...label, top: box.bottom + 1 },
      { left: label.left, top, right: box.left - 1, bottom },
      { left: box.right + 1, top, right: label.right, bottom },
    ].filter((part) => part.left <= part.right && part.top <= part.bottom)
      .map((part) => map.tighten(part))
      .filter((part): part is InkBounds => part !== undefined && codes.inside(part) > 0)
      .map((part) => clearOfEdge(part, box));
  };
  // A part begins past what the box's edge cuts through (a letter across the edge where its
  // dashes stop short), at the first blank line, when no code is lost by that.
  const clearOfEdge = (part: InkBounds, box: InkBounds): InkBounds => {
    const reach = Math.ceil(straddleIn * cellsPerInch);
    const rows = (from: number, to: number) => map.tighten({ ...part, top: from, bottom: to });
    const columns = (from: number, to: number) => map.tighten({ ...part, left: from, right: to });
    const tries: [boolean, (k: number) => boolean, (k: number) => InkBounds | undefined][] = [
      [part.top === box.bottom + 1, (k) => map.rowInk(part.top + k, part.left, part.right) === 0, (k) => rows(part.top + k, part.bottom)],
      [part.bottom === box.top - 1, (k) => map.rowInk(part.bottom - k, part.left, part.right) === 0, (k) => rows(part.top, part.bottom - k)],
      [part.left === box.right + 1, (k) => map.columnInk(part.left + k, part.top, part.bottom) === 0, (k) => columns(part.left + k, part.right)],
      [part.right === box.left - 1, (k) => map.columnInk(part.right - k, part.top, part.bottom) === 0, (k) => columns(part.left, part.right - k)],
    ];
    for (const [atEdge, blank, past] of tries) {
      if (!atEdge) continue;
      for (let k = 1; k <= reach; k++) {
        if (!blank(k)) continue;
        const rest = past(k);
        if (rest && codes.inside(rest) === codes.inside(part)) return rest;
        break;
      }
    }
    return part;
  };
  const rest = labels.flatMap((label) => {
    if (standing.includes(label)) return [label];
    let parts = [label];
    for (const box of openBoxes) parts = parts.flatMap((part) => (overlap(part, box) ? outside(part, box) : [part]));
    return parts;
  });
  return { labels: [...rest, ...boxLabels], boxLabels };
}
