#!/usr/bin/env bash
# A soak: the whole game played by the bot over and over in one process ("--autoplay soak") for
# MINUTES of game time (default 30), on a fresh save of its own. After every loop it prints the
# live objects, pending delayed calls, running routines and resident memory, and it fails when
# any of them climbs past the first loop's (memory: more than 5 %), when a mission fails, or on
# a crash. Run it on the sanitizer build to hear from AddressSanitizer too:
#   scripts/soak.sh 30                          # build/release
#   SOAK_BUILD=build/debug-asan scripts/soak.sh 10
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-30}"
build="${SOAK_BUILD:-build/release}"
skyway="$build/app/skyway"
if [ ! -x "$skyway" ]; then
  echo "soak: no $skyway; build it first (cmake --build --preset release --target skyway)" >&2
  exit 2
fi
save="$(mktemp -d "${TMPDIR:-/tmp}/skyway-soak.XXXXXX")"
trap 'rm -rf "$save"' EXIT

# Sanitizer reports end the run with an error instead of scrolling past. AddressSanitizer keeps
# freed memory aside (256 MB by default) before reusing it, and that store fills for longer than
# a loop, so the resident memory would climb for a reason of its own: a small one keeps the
# memory figure about the game.
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

echo "soak: $minutes minutes of game time with $skyway, save data in $save"
start=$(date +%s)
set +e
"$skyway" --content content --data-dir "$save" --autoplay soak --minutes "$minutes" 2>&1 |
  grep -a --line-buffered -E '^bot: all: (loop [0-9]+:|table of loop|\| (store|[0-8] )|mission [0-8]: (FAILED|MISSING)|every mission that has a task)|^bot: soak|^skyway: |ERROR|Sanitizer|runtime error'
rc=${PIPESTATUS[0]}
set -e
echo "soak: exit $rc after $(( $(date +%s) - start )) s of wall time"
exit "$rc"
