// The hostile files for the benchmark, written where the browser fetches them from.
import type { TestProject } from "vitest/node";
import { writeHostilePdfs } from "../../web/extract/testing/hostilePdfs";

export default function setup(project: TestProject) {
  writeHostilePdfs(project.config.root, true);
}
