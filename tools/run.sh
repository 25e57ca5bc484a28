#!/usr/bin/env bash
# Sets up, builds an optimised release and runs the game. Extra arguments go to the game.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/tools/setup.sh"
cmake -S "$ROOT" -B "$ROOT/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBM_TESTS=OFF -DBM_BENCH=OFF >/dev/null
cmake --build "$ROOT/build/release" -j "$JOBS" --target burrowmere
GAME="$ROOT/build/release/app/burrowmere"
if [ -z "${DISPLAY:-}" ] && [[ " $* " != *" --headless "* ]]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$GAME" "$@"
fi
exec "$GAME" "$@"
