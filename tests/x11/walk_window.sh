#!/usr/bin/env bash
# The walk in a real window: the headless walk of the program (test_app's
# ProgramWalk) writes the frames it kept and where it tapped; the program then
# runs in its SDL2 window under Xvfb and the same taps go through the X server
# with xdotool: the map's menu button opens the menu, Settings and Skins open the
# skin list, Cancel and Map go back; the toolbar's other card shows the GPS and
# status buttons, which open their pages, closed by their own buttons; a long
# press on the car gives the route's context menu, whose "Altitude graph" opens
# the graph; and the menu's Quit and the box's "OK" end the program with 0. The
# menu, the skin list, the status page and the graph, pages with nothing moving,
# are compared with the headless frames of the same pages.
#   walk_window.sh path/to/orbeta path/to/test_app
set -euo pipefail
orbeta=$(readlink -f "$1")
test_app=$(readlink -f "$2")
for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
xvfb=
program=
cleanup() {
  [ -n "$program" ] && kill -9 "$program" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY
# Settings, key map and the single-instance lock of this test's own, never the user's.
mkdir -m 700 "$work/data" "$work/run"
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"

# The headless walk: its frames and taps.
(cd "$(dirname "$test_app")" &&
  ORBETA_WALK_FRAMES="$work/frames" "$test_app" --gtest_filter='ProgramWalk.*' >"$work/walk.log" 2>&1) || {
  tail -n 30 "$work/walk.log"; echo "the headless walk failed"; exit 1; }
taps="$work/frames/taps.txt"
# Where the headless walk first tapped what; the quit path is its last two taps.
at() { awk -v what="$1" '$1 == what { print $2, $3; exit }' "$taps"; }
last() { awk -v what="$1" '$1 == what { xy = $2 " " $3 } END { print xy }' "$taps"; }
# The first tap of $2 after the first tap of $1 (a page's own button after the tap that opened it).
after() { awk -v first="$1" -v what="$2" '$1 == first { seen = 1 } seen && $1 == what { print $2, $3; exit }' "$taps"; }
frame() { ls "$work/frames"/*_"$1".png | sort | head -n 1; }
for what in btnNavigationMenu cell3007 cell147 btnCancel btnMap btnQuit btnYes btnChangeViewButtons btnSatellites \
  btnStatus hold_boxGadgetVisor2D@50,70; do
  [ -n "$(at "$what")" ] || { echo "the headless walk did not tap $what"; exit 1; }
done

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

cd "$(dirname "$orbeta")"
"$orbeta" >"$work/log" 2>&1 &
program=$!
window=$(timeout 20 xdotool search --sync --name '^Orbeta$' | head -n 1)
# The splash page gives way to the main page once the library has started.
sleep 4

# A tap as a finger gives it: down, a moment, up.
press() { # x y
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  sleep 0.08
  xdotool mouseup 1
}
alive() { kill -0 "$program" || { cat "$work/log"; echo "the program ended after $1"; exit 1; }; }
tap() {
  read -r x y <<<"$(at "$1")"
  press "$x" "$y"
  sleep "${2:-1.2}"
  alive "tapping $1"
}
# The page's own button $2, as tapped after $1 in the headless walk.
tap_after() {
  read -r x y <<<"$(after "$1" "$2")"
  [ -n "$x" ] || { echo "the headless walk did not tap $2 after $1"; exit 1; }
  press "$x" "$y"
  sleep 1.2
  alive "tapping $2 after $1"
}
# The shot of the window against a headless frame of the same page.
same() { # name frame
  import -window "$window" "$work/$1.png"
  local differing
  differing=$(compare -metric AE -fuzz 4% "$work/$1.png" "$2" null: 2>&1 || true)
  echo "$1: pixels differing from the headless frame: $differing"
  [ "${differing%%.*}" -lt 4000 ] || {
    cp "$work/$1.png" "walk-window-$1.png"
    echo "the window's shot: $(pwd)/walk-window-$1.png"
    exit 1
  }
}

tap btnNavigationMenu
same menu "$(frame TPageMenu)"
tap cell3007
tap cell147
same skins "$(frame TPageMenuSkinManager)"
tap btnCancel
tap btnMap
# The toolbar's other card: GPS and status.
tap btnChangeViewButtons
tap btnSatellites
tap_after btnSatellites btnCancel
tap btnStatus
same status "$(frame TPageStatus)"
tap_after btnStatus btnMap
# A long press on the car, then the context menu's "Altitude graph".
read -r x y <<<"$(at hold_boxGadgetVisor2D@50,70)"
xdotool mousemove --window "$window" "$x" "$y" mousedown 1
sleep 1.3
xdotool mouseup 1
sleep 1.5
alive "the long press on the car"
tap_after hold_boxGadgetVisor2D@50,70 'lstItems#1'
same graph "$(frame TPageTrackGraph)"
tap_after 'lstItems#1' btnCancel
tap btnNavigationMenu
read -r x y <<<"$(last btnQuit)"
press "$x" "$y"
sleep 1.2
import -window "$window" "$work/quit_box.png"
read -r x y <<<"$(last btnYes)"
press "$x" "$y"

for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program" 2>/dev/null; then
  cp "$work/quit_box.png" walk-window-quit_box.png
  import -window "$window" walk-window-after_ok.png || true
  cat "$work/log"
  echo "still running after the quit box's OK; the box: $(pwd)/walk-window-quit_box.png"
  exit 1
fi
status=0
wait "$program" || status=$?
program=
[ "$status" -eq 0 ] || { cat "$work/log"; echo "exit code $status"; exit 1; }
echo "window walk: menu, settings, skins, back, map, GPS, status, altitude graph, quit box, ended with 0"
