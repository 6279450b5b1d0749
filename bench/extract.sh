#!/usr/bin/env bash
# Runs the extraction benchmark in headless Chromium and prints its table.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx vitest run --config vitest.bench.config.ts --silent=false 2>&1 | sed -n '/stage (median ms)/,/^aim, block search/p'
