import { readFileSync } from "node:fs";
import tailwindcss from "@tailwindcss/vite";
import { defineConfig, type Plugin } from "vite";

// The PDF engine's image decoders (CCITT and JBIG2, JPEG 2000, ICC colour), with their licences.
// The engine looks them up by name in one folder beside its own: `wasm/` next to `build/` in its
// package, and so `wasm/` next to `assets/` in the built tree.
const decoders = ["jbig2.wasm", "openjpeg.wasm", "qcms_bg.wasm", "LICENSE_JBIG2", "LICENSE_OPENJPEG", "LICENSE_QCMS",
  "LICENSE_PDFJS_JBIG2", "LICENSE_PDFJS_OPENJPEG", "LICENSE_PDFJS_QCMS"];

function pdfDecoders(): Plugin {
  return {
    name: "pdf-decoders",
    apply: "build",
    generateBundle() {
      for (const name of decoders) {
        const source = readFileSync(new URL(`./node_modules/pdfjs-dist/wasm/${name}`, import.meta.url));
        this.emitFile({ type: "asset", fileName: `wasm/${name}`, source });
      }
    },
  };
}

export default defineConfig({
  base: "./",
  plugins: [tailwindcss(), pdfDecoders()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    sourcemap: false,
    assetsInlineLimit: 0,
    // The module carries React and the PDF engine's display layer; one file is what we want.
    chunkSizeWarningLimit: 1500,
  },
});
