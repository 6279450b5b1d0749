// The crops of a sheet's labels from the pixels of its render: the ink map, the barcode ink and the
// block search, with no canvas or page: it runs in a worker as well as here.
import { findCodeSeeds } from "./barcodeInk";
import { cellSize, inkMap, isInk } from "./inkMap";
import type { WholeSheetReason } from "../../shared/types";
import { findLabelBlocks } from "./labelBlocks";
import type { Rect } from "../../shared/labelFit";
import { cropRect } from "./cropRect";
import { inkThresholdOf } from "./paperLevel";
import { cropTurnedOn, turnedBack, turnOf } from "./sheetTurn";

export interface LabelCrops {
  /** One crop for each label, in reading order; or the one crop around all of the ink; empty when there is none. */
  crops: Rect[];
  /** Why the sheet prints whole, when it has ink and no labels were taken out of it. */
  whole?: WholeSheetReason;
  /** For each crop, how many places of barcode ink it holds: a real code shows in many, a big letter in one or two. */
  codeSeeds?: number[];
}

/** The label crops of a width × height render at `pxPerInch`, from its RGBA pixels; a scan turned a little on the glass is searched turned back. */
export function labelCropsOf(pixels: Uint8ClampedArray, width: number, height: number, pxPerInch: number): LabelCrops {
  const words = new Int32Array(pixels.buffer, pixels.byteOffset, width * height);
  const ink = inkThresholdOf(words);
  const turn = turnOf((i) => isInk(words[i], ink), width, height);
  if (!turn) return levelCropsOf(pixels, width, height, pxPerInch, ink);
  // The level raster's paper is read again: its corners, where nothing lands, are white.
  const found = levelCropsOf(turnedBack(pixels, width, height, turn), width, height, pxPerInch);
  return { ...found, crops: found.crops.map((crop) => cropTurnedOn(crop, width, height, turn)) };
}

/** The label crops of a raster whose lines of ink run level; `ink`, its paper's threshold, when already read. */
function levelCropsOf(pixels: Uint8ClampedArray, width: number, height: number, pxPerInch: number, ink?: number): LabelCrops {
  const map = inkMap(pixels, width, height, pxPerInch, ink);
  const all = map.tighten({ left: 0, top: 0, right: map.columns - 1, bottom: map.rows - 1 });
  if (!all) return { crops: [] };
  const codes = findCodeSeeds(map, pxPerInch);
  const { labels, whole, cutOuts = [] } = findLabelBlocks({ map, cellsPerInch: pxPerInch / cellSize, codes }, all);
  const blocks = labels.length ? labels : [all];
  return {
    // A cut-out label's crop runs to its dashes, which the ink map leaves out.
    crops: blocks.map((cells) => cropRect(map.pixelBounds(cells, cutOuts.includes(cells))!, width, height)),
    codeSeeds: blocks.map((cells) => codes.inside(cells)),
    ...(whole && { whole }),
  };
}
