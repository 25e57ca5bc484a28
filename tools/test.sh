#!/usr/bin/env bash
# Sets up, builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and runs them all,
# then builds the optimised release configuration with the tests and runs them all again: a test
# that passes under only one of the two builds fails the run.
set -euo pipefail
source "$(dirname "$0")/env.sh"
"$ROOT/tools/setup.sh"

# Screenshot tests need a display: give them a virtual one.
run_tests() {
  # A fresh build folder has no test times yet: ctest starts the longest tests first only when it knows
  # them, so it is given the times of an earlier run (tools/test_costs.txt); its own replace them.
  local costs="$1/Testing/Temporary/CTestCostData.txt"
  if [ ! -f "$costs" ]; then
    mkdir -p "$(dirname "$costs")"
    cp "$ROOT/tools/test_costs.txt" "$costs"
  fi
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir "$1" --output-on-failure -j "$JOBS"
  else
    ctest --test-dir "$1" --output-on-failure -j "$JOBS"
  fi
}

build() {
  local build="$1"
  shift
  # Warnings are errors here: both builds stay free of them.
  cmake -S "$ROOT" -B "$build" -G Ninja -DBM_TESTS=ON -DBM_WERROR=ON "$@" >/dev/null
  cmake --build "$build" -j "$JOBS"
}

echo "test: asan build"
build "$ROOT/build/asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_SANITIZE=ON -DBM_BENCH=OFF
# The release build compiles while the sanitized tests run (one test a core leaves cores idle as the
# longest finish), at a lower priority so that the tests keep their pace; its output is shown once the
# tests are done. Benchmarks build in the release only.
rel_log="$ROOT/build/rel-build.log"
mkdir -p "$ROOT/build"
(renice -n 10 -p "$BASHPID" >/dev/null && build "$ROOT/build/rel" -DCMAKE_BUILD_TYPE=Release -DBM_SANITIZE=OFF -DBM_BENCH=ON) >"$rel_log" 2>&1 &
rel_build=$!
asan_status=0
run_tests "$ROOT/build/asan" || asan_status=$?
# The tests are done: the build gets its full share again (where lowering a priority is allowed).
raise_priority() {
  renice -n 0 -p "$1" >/dev/null 2>&1 || true
  local child
  for child in $(pgrep -P "$1"); do raise_priority "$child"; done
}
raise_priority "$rel_build"
rel_status=0
wait "$rel_build" || rel_status=$?
echo "test: rel build"
cat "$rel_log"
if [ "$asan_status" -ne 0 ] || [ "$rel_status" -ne 0 ]; then
  echo "test: failed (asan tests: $asan_status, rel build: $rel_status)" >&2
  exit 1
fi
run_tests "$ROOT/build/rel"
