#!/usr/bin/env bash
# The window's own wait on a display of its own: a private Xvfb (its number
# chosen by the server, so runs in parallel never share one), then the wait's
# tests with a missing display counted as a failure.
#   x11_wait.sh path/to/test_wincore_sdl2
set -euo pipefail
program=$(readlink -f "$1")
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 77; }
work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
unset WAYLAND_DISPLAY
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$work/display")" ORBETA_REQUIRE_X11=1
"$program" --gtest_filter='X11Wait*'
