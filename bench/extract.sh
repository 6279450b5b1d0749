#!/usr/bin/env bash
# Runs the extraction benchmarks in headless Chromium and prints their tables.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx vitest run --config vitest.bench.config.ts --silent=false 2>&1 | sed -n -e '/stage (median ms)/,/^aim, block search/p' -e '/^hostile files/,/^blank page 1/p' -e '/^busy page/,/^aim: diff/p' -e '/^generated sheets/,/block finder alone/p' -e '/^measured layouts:/,/^block search on measured/p'
