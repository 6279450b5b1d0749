// Lint of the web app: TypeScript's recommended rules, the rules of hooks, and imports that only
// flow downward: app → extract → print → shared (nothing imports app, print does not import
// extract, shared imports none of them). Inside extract, its steps flow the same way: reading →
// images and finish → search.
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
        message: `Imports flow app → extract → print → shared, and in extract reading → images, finish → search; ${folder} is not below this module.`,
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
  { files: ["**/extract/**/*.{ts,tsx}"], rules: forbid("app") },
  { files: ["**/extract/images/**/*.{ts,tsx}"], rules: forbid("app", "reading", "finish", "search") },
  { files: ["**/extract/finish/**/*.{ts,tsx}"], rules: forbid("app", "reading", "images") },
  { files: ["**/extract/search/**/*.{ts,tsx}"], rules: forbid("app", "reading", "images", "finish") },
  { files: ["**/print/**/*.{ts,tsx}"], rules: forbid("app", "extract") },
  { files: ["**/shared/**/*.{ts,tsx}"], rules: forbid("app", "extract", "print") },
]);
