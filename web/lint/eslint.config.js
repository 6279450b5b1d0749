// Lint of the web app: TypeScript's recommended rules, the rules of hooks, and the one-way import
// flow app → extract / print → shared (nothing imports app; extract and print do not import each
// other; shared imports none of them).
import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import { defineConfig } from "eslint/config";
import tseslint from "typescript-eslint";

const forbid = (...folders) => ({
  "no-restricted-imports": [
    "error",
    {
      patterns: folders.map((folder) => ({
        regex: `^(\\.\\./)+${folder}(/|$)`,
        message: `Imports flow app → extract / print → shared; ${folder} is not below this module.`,
      })),
    },
  ],
});

export default defineConfig([
  { ignores: ["**/node_modules/**", "**/dist/**", "**/test-results/**", "lint/**"] },
  {
    files: ["**/*.{ts,tsx}"],
    extends: [js.configs.recommended, tseslint.configs.recommended],
    plugins: { "react-hooks": reactHooks },
    rules: { ...reactHooks.configs.recommended.rules },
  },
  { files: ["**/extract/**/*.{ts,tsx}"], rules: forbid("app", "print") },
  { files: ["**/print/**/*.{ts,tsx}"], rules: forbid("app", "extract") },
  { files: ["**/shared/**/*.{ts,tsx}"], rules: forbid("app", "extract", "print") },
]);
