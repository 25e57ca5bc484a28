#!/usr/bin/env bash
# Writes app/launch_functions.txt: the game's functions that a launch runs, which the release link
# places side by side (app/CMakeLists.txt), so that the code a run touches fills a few pages instead
# of being spread over the whole program. Run it after large changes to what a launch runs:
#   tools/order_functions.sh [BUILD_DIR]      (default build/rel, a Release build; needs valgrind)
# It records two headless plays under callgrind: the dirt hall room (the plainest launch, listed
# first) and the hub to stage 2 script (the hub, the shops, two generated stages).
set -euo pipefail
source "$(dirname "$0")/env.sh"
BUILD="${1:-$ROOT/build/rel}"
GAME="$BUILD/app/burrowmere"
[ -x "$GAME" ] || { echo "tools/order_functions.sh: no game at $GAME (build the Release game first)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "tools/order_functions.sh: needs valgrind" >&2; exit 2; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
record() {
  local name="$1"
  shift
  mkdir -p "$WORK/$name.user"
  valgrind --tool=callgrind --dump-instr=yes --dump-line=no --callgrind-out-file="$WORK/$name.cg" \
    "$GAME" --headless --user-dir "$WORK/$name.user" "$@" >"$WORK/$name.log" 2>&1 ||
    { tail -5 "$WORK/$name.log" >&2; exit 1; }
}
record room --room "$ROOT/data/levels/test_rooms/dirt_hall.xml" --frames 600
record hub --input "$ROOT/tests/runs/hub_to_stage2.input" --frames 3000
python3 "$ROOT/tools/order_functions.py" "$GAME" "$ROOT/app/launch_functions.txt" "$WORK/room.cg" "$WORK/hub.cg"
