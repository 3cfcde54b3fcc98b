#!/usr/bin/env bash
# Plays the game for real in a virtual X display: opens the main menu in a window, answers the
# rating dialog a first start shows, clicks Play and then Start on the character carousel with
# the mouse, and checks that the gameplay scene comes up. Leaves screenshots (menu, carousel,
# gameplay) in the folder given as the first argument (default: a temp dir).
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
  # Wait for the window; positions are from the top left of the 1280x720 window.
  for i in $(seq 1 100); do
    win=$(xdotool search --name Skyway 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "window-smoke: no window"; kill $pid; exit 1; }
  sleep 2
  import -window root "$out/menu.png"
  xdotool mousemove --sync 760 450 click 1   # "No" on the rating dialog
  sleep 0.5
  xdotool mousemove --sync 640 467 click 1   # Play
  sleep 0.5
  import -window root "$out/carousel.png"
  xdotool mousemove --sync 640 645 click 1   # Start
  sleep 3
  import -window root "$out/gameplay.png"
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
' _ "$out" "$bin"
# The gameplay HUD's health bar is green at the top left; nothing in the menu is.
bar=$(convert "$out/gameplay.png" -crop 1x1+200+38 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:)
echo "window-smoke: pixel of the health bar after the clicks: $bar (screenshots in $out)"
IFS=, read -r r g b <<<"$bar"
if [ "$g" -ge 150 ] && [ "$r" -lt 120 ] && [ "$b" -lt 120 ]; then
  echo "window-smoke: Play and Start began the gameplay scene"; exit 0
fi
echo "window-smoke: the gameplay scene did not come up"; exit 1
