import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "../styles.css";
import { configurePdfEngine } from "../extract/pdfEngine";
import { App } from "./App";
import { applyWebFonts } from "./webFonts";

configurePdfEngine();
applyWebFonts();

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
