#!/usr/bin/env bash
# Sets everything up and runs every test: installs the Debian packages, builds the release
# configuration and runs the suite with CTest. SKYWAY_SANITIZE=1 uses the sanitizer build instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

preset=release
if [ "${SKYWAY_SANITIZE:-0}" = "1" ]; then preset=debug-asan; fi
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
# Headless: tests that open a window use the offscreen video driver; sound goes nowhere.
export SDL_AUDIODRIVER=dummy
ctest --preset "$preset" -j "$jobs" --timeout 300
