#!/usr/bin/env bash
# The program started headless on user files that count far more than a page
# shows: a data-field layout of 100,000 fields and a route of 2,000,000 points.
# Each run ends by itself in bounded time and memory; the layout is cut, told
# naming the settings file, and the file as it was is kept beside it; the route
# file is left as it was.
#   hostile_counts.sh path/to/orbeta
set -euo pipefail
orbeta=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$(dirname "$orbeta")"
unset DISPLAY WAYLAND_DISPLAY
fail=0

# Runs the program on $XDG_DATA_HOME: it must end by itself within 60 s, with
# at most 300 MB resident (an ordinary start takes about 50 MB; a page or an
# element per counted item took 600 MB and more).
run() {
  if ! ORBETA_HEADLESS=1 ORBETA_RUN_MS=2000 python3 - "$orbeta" "$work/out" <<'PY'
import resource, subprocess, sys
with open(sys.argv[2], "w") as out:
    try:
        code = subprocess.run([sys.argv[1]], stdout=out, stderr=out, timeout=60).returncode
    except subprocess.TimeoutExpired:
        print("did not end within 60 s"); sys.exit(1)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024
if code != 0 or peak > 300:
    print("exit code %d, %d MB resident at most" % (code, peak)); sys.exit(1)
PY
  then
    echo "FAIL: $1: the program did not end well within the bounds"; tail -n 5 "$work/out"; fail=1
  fi
}

# The layout.
export XDG_DATA_HOME="$work/layout" XDG_RUNTIME_DIR="$work/run"
mkdir -p -m 700 "$work/run" "$XDG_DATA_HOME/orbeta"
cfg="$XDG_DATA_HOME/orbeta/enginelib.cfg"
{ printf 'PolivalentDataLayoutPrimary=Map:'; seq -s, 100000 | tr -d '\n'; printf '\nvolume=12\n'; } >"$cfg"
cp "$cfg" "$work/cfg.orig"
run "100,000-field layout"
grep -q "$cfg: the data-field layout PolivalentDataLayoutPrimary (1 page, 100000 entries) holds more than" \
  "$XDG_DATA_HOME/orbeta/enginelib.log" || { echo "FAIL: the cut layout is not told naming $cfg"; fail=1; }
cmp -s "$work/cfg.orig" "$cfg.damaged" || { echo "FAIL: the settings as they were are not kept beside"; fail=1; }
grep -q '^PolivalentDataLayoutPrimary=Map:1,2,3,4,5,6,7,8$' "$cfg" || {
  echo "FAIL: the settings written back hold another layout:"; grep Polivalent "$cfg" | cut -c1-200; fail=1; }
grep -q '^volume=12$' "$cfg" || { echo "FAIL: the other settings were lost"; fail=1; }

# The route.
export XDG_DATA_HOME="$work/route"
mkdir -p "$XDG_DATA_HOME/orbeta/data"
routes="$XDG_DATA_HOME/orbeta/data/routes.txt"
awk 'BEGIN { n = 2000000; print "orbeta data 1"; print "route name=Long|points=" n;
             for (i = 0; i < n; i++) printf "p %d|%d|%d|0|0\n", i % 4000, int(i / 4000), i; print "end 1" }' >"$routes"
cp "$routes" "$work/routes.orig"
run "2,000,000-point route"
cmp -s "$work/routes.orig" "$routes" || { echo "FAIL: $routes was changed"; fail=1; }
[ ! -e "$routes.damaged" ] || { echo "FAIL: $routes was taken for damaged"; fail=1; }
exit $fail
