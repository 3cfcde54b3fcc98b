#!/usr/bin/env bash
# Sets everything up and starts the game: installs the Debian packages, builds the release
# configuration and runs skyway. Arguments are passed on (see the README); on a machine without
# a display and without arguments it runs the headless game loop instead and says so.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target skyway

args=("$@")
if [ ${#args[@]} -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display here; running the headless game loop (try: xvfb-run -a bash scripts/play.sh)"
  args=(--headless --frames 600)
fi
exec build/release/app/skyway --content content "${args[@]}"
