import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "../styles.css";
import { configurePdfEngine } from "../extract/pdfEngine";
import { startSparePdfWorker } from "../extract/pdfWorkers";
import { startSpareSearchWorker } from "../extract/search/labelSearch";
import { App } from "./App";
import { applyWebFonts } from "./webFonts";

configurePdfEngine();
// The first file dropped finds the PDF engine's worker and the block search's started.
void startSparePdfWorker();
startSpareSearchWorker();
applyWebFonts();

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
