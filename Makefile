# Build, run and test Parcelot. Every target installs what it needs first (scripts/setup.sh).
SHELL := /bin/bash
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
# Node.js as set-up chose it: the project's own under .tools/node when the machine's was too old.
export PATH := $(CURDIR)/.tools/node/node_modules/.bin:$(PATH)
WEB_SOURCES := $(shell find web -path web/node_modules -prune -o -path web/lint -prune -o -path web/dist -prune -o -path web/test-results -prune -o -type f -print 2>/dev/null)

.PHONY: all setup web native windows build run test test-format test-web-unit-then-launcher test-web-e2e-lines sanitized test-native test-sanitized test-windows test-fuzz test-web test-web-unit test-web-e2e test-web-printer test-web-pages fuzz bench screenshots clean

all: build

setup:
	@bash scripts/setup.sh

# The web app: web/dist is rebuilt whenever anything under web/ changes.
web: setup web/dist/index.html
# After set-up (which installs the build's packages), without rebuilding for it.
web/dist/index.html: $(WEB_SOURCES) | setup
	@if [[ -f web/package.json ]]; then cd web && npm run --silent build; else mkdir -p web/dist; fi

native: setup web
	cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/native -j $(JOBS)

windows: setup web
	cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/windows -j $(JOBS) --target parcelot

build: native windows
	@echo "Linux launcher:   build/native/parcelot"
	@echo "Windows launcher: build/windows/parcelot.exe"

# Only what running needs: the web app and the Linux launcher, quietly; then the launcher says where
# the page is.
run:
	@bash scripts/setup.sh run
	@$(MAKE) --no-print-directory -s web/dist/index.html >/dev/null
	@cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build/native -j $(JOBS) --target parcelot >build/native/run-build.log 2>&1 || { cat build/native/run-build.log; exit 1; }
	@./build/native/parcelot

# Two at a time, as the machine has two cores. Every build first: the web app, the launcher for
# Linux and Windows, the sanitized suites and the fuzzer. Then two lines side by side, each suite's
# output kept together: the web app's checks and unit tests, then the launcher's suites; and the
# printer-driver tests, then the other end-to-end tests.
test:
	@$(MAKE) --no-print-directory -j2 build sanitized build/fuzz/request_handler_fuzz
	@$(MAKE) --no-print-directory test-format
	@$(MAKE) --no-print-directory -j2 --output-sync=target test-web-unit-then-launcher test-web-e2e-lines
	@echo "All test suites passed."

test-web-unit-then-launcher: native
	@$(MAKE) --no-print-directory -j1 test-web-unit test-native test-sanitized test-windows test-fuzz

test-web-e2e-lines: native
	@$(MAKE) --no-print-directory -j1 test-web-printer test-web-pages

# The launcher's sources as .clang-format lays them out (tables fenced with clang-format off/on).
test-format: setup
	clang-format --dry-run --Werror $$(find launcher bench -name '*.cpp' -o -name '*.hpp')

test-native: native
	cd build/native && ctest --output-on-failure --timeout 120 -j $(JOBS)

# Unit and loopback suites again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitized: setup web
	cmake -S . -B build/sanitized -DCMAKE_BUILD_TYPE=Debug -DPARCELOT_SANITIZE=ON >/dev/null
	cmake --build build/sanitized -j $(JOBS) --target unit_tests loopback_tests

test-sanitized: sanitized
	cd build/sanitized && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure --timeout 120 -j $(JOBS) -L sanitized

test-windows: windows
	cmake --build build/windows -j $(JOBS) --target fake_rundll32 box_text
	bash launcher/tests/windows_exe_test.sh build/windows/parcelot.exe

build/fuzz/request_handler_fuzz: setup
	cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_ASM_COMPILER=clang-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARCELOT_FUZZ=ON >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target request_handler_fuzz

test-fuzz: build/fuzz/request_handler_fuzz
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=15

fuzz: build/fuzz/request_handler_fuzz
	mkdir -p build/fuzz/corpus
	build/fuzz/request_handler_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=5 -print_final_stats=1 \
	  build/fuzz/corpus launcher/tests/fuzz_seeds 2>&1 | tail -n 12

test-web: test-web-unit test-web-e2e

test-web-unit: setup web
	cd web && npm run --silent typecheck && npm run --silent lint && npm run --silent test:unit

test-web-e2e: native
	cd web && npm run --silent test:e2e

# The end-to-end tests in two parts: printing through a real driver, and the rest.
test-web-printer: native
	cd web && npx playwright test --project printer

test-web-pages: native
	cd web && npx playwright test --project pages

# The README's screenshots in docs/screenshots, taken through the real launcher.
screenshots: native
	cd web && npm run --silent screenshots

bench: build
	bash bench/serve.sh
	build/native/launch_bench build/native/parcelot build/windows/parcelot.exe
	bash bench/extract.sh

clean:
	rm -rf build web/dist
