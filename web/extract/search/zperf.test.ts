import { it } from "vitest";
import { inkMap } from "./inkMap";
import { findCodeSeeds } from "./barcodeInk";
import { SheetRaster } from "../testing/sheetRaster";

it("perf", () => {
  const blank = new SheetRaster(1224, 1584);
  const busy = new SheetRaster(1224, 1584);
  for (let k = 0; k < 8; k++) busy.label(40 + (k % 2) * 600, 40 + Math.floor(k / 2) * 380, 560, 360);
  busy.text(40, 1300, 1100, 10);
  for (const [name, s] of [["blank", blank], ["busy", busy]] as const) {
    for (let rep = 0; rep < 8; rep++) {
      const t0 = performance.now();
      const map = inkMap(s.data, s.width, s.height, 144);
      const t1 = performance.now();
      findCodeSeeds(map, 144);
      const t2 = performance.now();
      console.log(name, "map", (t1 - t0).toFixed(1), "codes", (t2 - t1).toFixed(1));
    }
  }
}, 60000);
