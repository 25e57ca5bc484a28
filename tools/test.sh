#!/usr/bin/env bash
# Sets up, builds every test with AddressSanitizer and UndefinedBehaviorSanitizer, and runs them all.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/tools/setup.sh"
BUILD="$ROOT/build/asan"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_SANITIZE=ON -DBM_TESTS=ON -DBM_BENCH=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS"
# Screenshot tests need a display: give them a virtual one.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
fi
exec ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
