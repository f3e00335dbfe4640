#!/usr/bin/env bash
# The program started headless with no file where a user's file should be: a
# pipe nobody writes to, a folder, an endless device, an empty or a broken key
# map. Each start ends by itself within its time and memory, tells the file by
# name, and leaves the user's data as it was or kept aside.
#   hostile_user_files.sh path/to/orbeta
set -uo pipefail
orbeta=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$(dirname "$orbeta")"
unset DISPLAY WAYLAND_DISPLAY
failed=0

# name file kind [what the log must say after the file's path]
run() {
  local name=$1 file=$2 kind=$3 said=${4:-}
  local case="$work/$name"
  mkdir -p "$case/data/orbeta/trees" "$case/data/orbeta/data" "$case/run"
  chmod 700 "$case/run"
  local path="$case/data/orbeta/$file" args=()
  case $kind in
    pipe) mkfifo "$path" ;;
    folder) mkdir "$path" ;;
    device) ln -s /dev/zero "$path" ;;
    empty) : >"$path" ;;
    broken) printf '<keysDefinitions>\n    <keyDefinition key="27" command="LumorEngCommand:11"/>\n    <keyDefi' >"$path" ;;
  esac
  [ "$file" = drive.gpx ] && args=("$path")
  local before
  before=$(stat -c '%F %s' "$path")
  # 60 s and 3 GB of address space at the most; the program runs 3 s of its clock.
  ( ulimit -v 3000000
    XDG_DATA_HOME="$case/data" XDG_RUNTIME_DIR="$case/run" ORBETA_HEADLESS=1 ORBETA_RUN_MS=3000 \
      timeout -s KILL 60 "$orbeta" "${args[@]}" >"$case/out" 2>&1 )
  local code=$?
  local log="$case/data/orbeta/enginelib.log"
  if [ $code -ne 0 ]; then
    echo "FAIL $name: ended with $code"; tail -n 5 "$case/out"; failed=1; return
  fi
  if ! grep -qF "$path$said" "$log" 2>/dev/null; then
    echo "FAIL $name: the log does not tell '$path$said'"; cat "$log" 2>/dev/null | tail -n 5; failed=1; return
  fi
  case $kind in
    empty|broken)
      if [ "$(stat -c '%F %s' "$path.damaged" 2>/dev/null)" != "$before" ]; then
        echo "FAIL $name: the map as it was is not kept aside"; failed=1; return
      fi ;;
    folder)
      [ -d "$path" ] || { echo "FAIL $name: the folder is gone"; failed=1; return; } ;;
  esac
  echo "ok $name"
}

for kind in pipe folder device; do
  case $kind in
    folder) reason="is a folder, not a file" ;;
    *) reason="is not a file but a pipe or a device" ;;
  esac
  run "settings-$kind" enginelib.cfg $kind ": $reason"
  run "keys-$kind" ObKeys.cxml $kind ": $reason; the skin's key map is used"
  run "tree-$kind" trees/tree0.xml $kind ": $reason; the built-in tree is used"
  run "favourites-$kind" favourites.txt $kind " did not read whole ($reason)"
  run "waypoints-$kind" data/waypoints.txt $kind " did not read whole ($reason)"
  run "gpx-$kind" drive.gpx $kind ": $reason"
done
run keys-empty ObKeys.cxml empty " did not read whole; the skin's key map is used"
run keys-broken ObKeys.cxml broken " did not read whole; the skin's key map is used"
exit $failed
