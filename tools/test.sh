#!/usr/bin/env bash
# Sets up, builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and runs them all,
# then builds the optimised release configuration with the tests and runs them all again: a test
# that passes under only one of the two builds fails the run.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/tools/setup.sh"

# Screenshot tests need a display: give them a virtual one.
run_tests() {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir "$1" --output-on-failure -j "$JOBS"
  else
    ctest --test-dir "$1" --output-on-failure -j "$JOBS"
  fi
}

build_and_test() {
  local build="$1"
  shift
  echo "test: $(basename "$build") build"
  cmake -S "$ROOT" -B "$build" -G Ninja -DBM_TESTS=ON "$@" >/dev/null
  cmake --build "$build" -j "$JOBS"
  run_tests "$build"
}

# Benchmarks measure the optimised build only; the sanitized build skips them.
build_and_test "$ROOT/build/asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_SANITIZE=ON -DBM_BENCH=OFF
build_and_test "$ROOT/build/rel" -DCMAKE_BUILD_TYPE=Release -DBM_SANITIZE=OFF -DBM_BENCH=ON
