#!/usr/bin/env bash
# Each layer includes only itself and the layers below it:
# platform -> app -> pages -> display -> uiengine -> enginelib, with wincore (the
# system's services) below platform and app. Prints every include that points up.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

allowed() { # layer -> the folders its sources may include
  case $1 in
    enginelib) echo "enginelib" ;;
    uiengine) echo "uiengine enginelib" ;;
    display) echo "display uiengine enginelib" ;;
    pages) echo "pages display uiengine enginelib" ;;
    app) echo "app pages display uiengine enginelib wincore" ;;
    wincore) echo "wincore enginelib" ;;
    platform) echo "platform app pages display uiengine enginelib wincore" ;;
  esac
}

bad=0
for layer in enginelib uiengine display pages app wincore platform; do
  ok=" $(allowed $layer) "
  while IFS= read -r hit; do
    target=${hit#*#include \"}
    target=${target%%/*}
    case "$ok" in
      *" $target "*) ;;
      *) echo "$hit"; bad=1 ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[A-Za-z0-9_]+/' "$layer" --include='*.h' --include='*.cpp' || true)
done
# Every page lives under pages/.
while IFS= read -r f; do
  echo "$f: a page outside pages/"
  bad=1
done < <(grep -rlE '^class TPage[A-Za-z0-9_]+ *(:|\{)' enginelib uiengine display app platform wincore --include='*.h' || true)
exit $bad
