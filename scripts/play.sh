#!/usr/bin/env bash
# Sets everything up and starts the game: installs the Debian packages, builds the release
# configuration and runs skyway (any arguments are passed on, e.g. --headless --frames 600).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target skyway
exec build/release/app/skyway --content content "$@"
