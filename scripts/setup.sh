#!/usr/bin/env bash
# Installs what building and testing Parcelot needs on a fresh Debian 12 machine: Debian packages
# that are missing (and only those), then the web app's npm packages.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ make libboost1.81-dev googletest libgtest-dev       # launcher and its tests
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64           # Windows cross build
  wine wine64 xvfb xdotool curl                                  # the Windows program under test
  clang-14 libclang-rt-14-dev clang-format                       # fuzzing the request handler, layout check
  chromium qpdf                                                  # browser tests, test PDFs
  wrk nginx-light                                                # benchmarks
)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Node.js 20 and npm come with the machine image; Debian's own Node.js is too old for the web build.
command -v node >/dev/null || { echo "Node.js 20 is required (node not found on PATH)" >&2; exit 1; }

# The web app's packages, and the linter's, which keeps a TypeScript of its own (see web/lint).
for dir in web web/lint; do
  [[ -f $dir/package-lock.json ]] || continue
  stamp=$dir/node_modules/.installed-lock
  if [[ ! -f $stamp ]] || ! cmp -s "$dir/package-lock.json" "$stamp"; then
    (cd "$dir" && npm ci --no-audit --no-fund)
    cp "$dir/package-lock.json" "$stamp"
  fi
done
