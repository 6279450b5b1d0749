import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "../styles.css";
import { configurePdfEngine } from "../extract/pdfEngine";
import { startSparePdfWorker } from "../extract/pdfWorkers";
import { App } from "./App";
import { applyWebFonts } from "./webFonts";

configurePdfEngine();
// The first file dropped finds the PDF engine's worker started.
void startSparePdfWorker();
applyWebFonts();

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
