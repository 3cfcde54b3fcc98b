#!/usr/bin/env bash
# Measures the game in a window: plays the gameplay scene under a virtual X display at 1280x720
# for N minutes of game time (default 10) with a generated input timeline (the player walks the
# streets, turns, looks around and fires now and then), then prints the frame time median and
# 99th percentile and the peak resident memory, as the game reports them at exit.
#   scripts/measure-window.sh [minutes] [output folder]
# Frames run at a fixed 1/60 s of game time each, as fast as the window draws them, so a slow
# frame shows in the frame times and the wall-clock run may be longer than N minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
out=${2:-$(mktemp -d)}
mkdir -p "$out"
bin=${SKYWAY_BIN:-build/release/app/skyway}
[ -x "$bin" ] || { echo "measure-window: build the release preset first"; exit 2; }
frames=$(python3 -c "print(int(round(float('$minutes') * 60 * 60)))")

# The player's timeline: a 20 s pattern repeated for the whole run.
python3 - "$out/timeline.json" "$frames" <<'PY'
import json, sys
path, frames = sys.argv[1], int(sys.argv[2])
fps = 60
pattern = [  # (second in the pattern, event type, key)
    (0.0, "keyDown", "w"), (5.0, "keyDown", "l"), (5.6, "keyUp", "l"),
    (8.0, "keyDown", "left ctrl"), (8.4, "keyUp", "left ctrl"),
    (10.0, "keyDown", "a"), (11.0, "keyUp", "a"), (12.0, "keyDown", "j"), (12.8, "keyUp", "j"),
    (15.0, "keyUp", "w"), (16.0, "keyDown", "s"), (17.0, "keyUp", "s"),
    (18.0, "keyDown", "i"), (18.3, "keyUp", "i"), (18.6, "keyDown", "k"), (18.9, "keyUp", "k"),
]
period = 20.0
events = []
start = 0.0
while (start + period) * fps <= frames:
    for at, kind, key in pattern:
        events.append({"frame": int((start + at) * fps) + 1, "type": kind, "key": key})
    start += period
json.dump({"frameTime": 1.0 / fps, "screen": [1280, 720], "events": events}, open(path, "w"))
PY

export SDL_AUDIODRIVER=dummy
echo "measure-window: $frames frames ($minutes min of game time) at 1280x720; output in $out"
started=$(date +%s)
xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --scene gameplay --data-dir "$out/data" \
  --input "$out/timeline.json" --frames "$frames" --report-frames --report-memory \
  > "$out/game.log" 2>&1 || { echo "measure-window: the game failed, see $out/game.log"; tail -5 "$out/game.log"; exit 1; }
ended=$(date +%s)
grep -E "^skyway: (frame time|peak memory)" "$out/game.log"
echo "measure-window: $((ended - started)) s of wall-clock time"
