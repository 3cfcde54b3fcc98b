#!/usr/bin/env bash
# Plays the game for real in a virtual X display: opens the main menu in a window, clicks its
# Play button with the mouse and checks that the gameplay scene comes up. Leaves two screenshots
# (before and after the click) in the folder given as the first argument (default: a temp dir).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-$(mktemp -d)}
mkdir -p "$out"
bin=${SKYWAY_BIN:-build/release/app/skyway}
[ -x "$bin" ] || { echo "window-smoke: build the release preset first"; exit 2; }

export SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  set -euo pipefail
  out="$1"; bin="$2"
  "$bin" --scene MainMenuOlvy --data-dir "$out/data" > "$out/game.log" 2>&1 &
  pid=$!
  # Wait for the window, then click the middle of the Play button (640, 467 from the top left).
  for i in $(seq 1 100); do
    win=$(xdotool search --name Skyway 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "window-smoke: no window"; kill $pid; exit 1; }
  sleep 1
  import -window root "$out/menu.png"
  xdotool mousemove --sync 640 467 click 1
  sleep 3
  import -window root "$out/gameplay.png"
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
' _ "$out" "$bin"
# The gameplay scene has a sky-blue clear colour; the menu has none of it.
sky=$(convert "$out/gameplay.png" -crop 1x1+640+5 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:)
echo "window-smoke: pixel at the top after the click: $sky (screenshots in $out)"
case "$sky" in
  1[0-9][0-9],1[5-9][0-9],2[0-9][0-9]) echo "window-smoke: the Play button started the gameplay scene"; exit 0 ;;
  *) echo "window-smoke: the gameplay scene did not come up"; exit 1 ;;
esac
