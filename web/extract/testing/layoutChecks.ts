// What went wrong when a measured layout's sheet was parted into pages, element by element against
// the layout's truth: each label on a page of its own, whole, with nothing of another label; every
// coded slip printed, apart from the labels; no page without a code or a label; no element cut.
import type { Layout, LayoutBox, LayoutCode, LayoutElement } from "./layoutSheets";

export type LayoutFault =
  | "label split" | "label cut" | "label dropped" | "labels on one page" | "grid parted"
  | "slip code dropped" | "slip on a label's page" | "page without a code" | "element cut" | "printed small";

/** How far, in points, an element may stand past a crop and still count as inside: the measurement's ± 0.5 pt and the drawing's own. */
const slack = 3;

const inside = ([x0, y0, x1, y1]: LayoutBox, crop: LayoutBox, by = slack) =>
  x0 >= crop[0] - by && y0 >= crop[1] - by && x1 <= crop[2] + by && y1 <= crop[3] + by;
const overlaps = ([x0, y0, x1, y1]: LayoutBox, crop: LayoutBox, by = slack) =>
  x0 < crop[2] - by && x1 > crop[0] + by && y0 < crop[3] - by && y1 > crop[1] + by;

/** The scale at which a box of the page is fitted onto a 4 × 6 inch label. */
function fitScale([x0, y0, x1, y1]: LayoutBox): number {
  const [w, h] = [x1 - x0, y1 - y0];
  return Math.min((4 * 72) / Math.min(w, h), (6 * 72) / Math.max(w, h));
}

/**
 * A label's page may hold a little of what stood beside it, but not so much that the label prints
 * at less than this share of its own size: its codes then no longer read from the dots.
 */
const smallestPrintShare = 0.8;

/** The faults of parting the layout's sheet into `crops` (points, from the top left), `whole` when it printed whole. */
export function layoutFaults(layout: Layout, codes: LayoutCode[], crops: LayoutBox[], whole: boolean): LayoutFault[] {
  const faults = new Set<LayoutFault>();
  const byId = new Map(layout.elements.map((e) => [e.id, e]));
  const labels = layout.labels.map((label) => label.elements.map((id) => byId.get(id)).filter((e): e is LayoutElement => e !== undefined));
  const ownerOf = new Map<string, number>();
  labels.forEach((elements, k) => elements.forEach((e) => ownerOf.set(e.id, k)));
  const holdsLabel = (crop: LayoutBox, k: number) => labels[k].every((e) => inside(e.box, crop));
  if (layout.kind === "grid") {
    if (crops.length !== 1) faults.add("grid parted");
  } else {
    labels.forEach((elements, k) => {
      const touching = crops.filter((crop) => elements.some((e) => overlaps(e.box, crop)));
      const holding = crops.filter((crop) => holdsLabel(crop, k));
      if (!touching.length) faults.add("label dropped");
      else if (!holding.length) faults.add(touching.length > 1 ? "label split" : "label cut");
      else if (!holding.some((crop) => layout.elements.every((e) => ownerOf.get(e.id) === k || ownerOf.get(e.id) === undefined || !inside(e.box, crop, -1)))) faults.add("labels on one page");
      else if (Math.max(...holding.map(fitScale)) < smallestPrintShare * fitScale(layout.labels[k].box)) faults.add("printed small");
    });
  }
  for (const code of codes.filter((c) => c.element.owner === "slip")) {
    const pages = crops.filter((crop) => inside(code.element.box, crop));
    if (!pages.length) faults.add("slip code dropped");
    else if (!whole && pages.every((crop) => labels.some((_, k) => holdsLabel(crop, k)))) faults.add("slip on a label's page");
  }
  for (const crop of crops) {
    const coded = codes.some((code) => inside(code.element.box, crop));
    if (!coded && !labels.some((_, k) => holdsLabel(crop, k)) && !whole) faults.add("page without a code");
  }
  // A crop's edge through an element: text cut in half, a code's bars cut off.
  if (layout.elements.some((e) => crops.some((crop) => overlaps(e.box, crop) && !inside(e.box, crop)) && !crops.some((crop) => inside(e.box, crop)))) faults.add("element cut");
  return [...faults];
}
