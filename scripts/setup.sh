#!/usr/bin/env bash
# Installs what Parcelot needs on a fresh Debian 12 machine: Debian packages that are missing (and
# only those), Node.js 22 into .tools/node when the machine's Node.js is missing or older than 20,
# then the web app's npm packages.
# Usage: setup.sh [run]   "run" installs only what building and running the Linux launcher needs;
#                         without it, everything the tests, the Windows build and the benchmarks need.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-all}

packages=(cmake g++ make libboost1.81-dev googletest libgtest-dev) # the launcher (its build knows its tests)
if [[ $mode != run ]]; then
  packages+=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 # Windows cross build
    wine wine64 xvfb xdotool curl                        # the Windows program under test
    clang-14 libclang-rt-14-dev clang-format             # fuzzing the request handler, layout check
    chromium firefox-esr qpdf                            # browser tests in both browsers, test PDFs
    cups ghostscript                                     # a real label-printer driver to print through; CCITT test PDFs
    libopenjp2-tools                                     # JPEG 2000 test PDFs
    wrk nginx-light                                      # benchmarks
  )
fi

# The Node.js this project uses: its own under .tools/node once installed there, else the machine's.
local_node=$PWD/.tools/node/node_modules/.bin
[[ -x $local_node/node ]] && export PATH=$local_node:$PATH
node_major=$(node --version 2>/dev/null | sed -E 's/^v([0-9]+).*/\1/' || true)
[[ $node_major =~ ^[0-9]+$ ]] || node_major=0
if ((node_major < 20)) && ! command -v npm >/dev/null; then packages+=(nodejs npm); fi

missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing Debian packages Parcelot needs: ${missing[*]}"
  sudo=()
  ((EUID == 0)) || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Debian 12's own Node.js is 18; the web build needs 20 or later. The npm registry's "node" package
# brings the official Node.js binary.
if ((node_major < 20)); then
  echo "Installing Node.js 22 into .tools/node: the web build needs Node.js 20 or later, and PATH has $(node --version 2>/dev/null || echo none)"
  mkdir -p .tools/node
  npm install --prefix .tools/node --no-audit --no-fund --loglevel=error node@22 >/dev/null
  export PATH=$local_node:$PATH
  node --version >/dev/null
fi

# The web app's packages, and for the full set-up the linter's, which keeps a TypeScript of its own.
dirs=(web)
[[ $mode == run ]] || dirs+=(web/lint)
for dir in "${dirs[@]}"; do
  [[ -f $dir/package-lock.json ]] || continue
  stamp=$dir/node_modules/.installed-lock
  if [[ ! -f $stamp ]] || ! cmp -s "$dir/package-lock.json" "$stamp"; then
    echo "Installing the npm packages of $dir"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    cp "$dir/package-lock.json" "$stamp"
  fi
done
