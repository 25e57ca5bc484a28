#!/usr/bin/env bash
# Builds the Release benchmarks and runs them: one line per benchmark with its median (of 5 runs),
# its budget from bench/budgets.json ("-" when it has none) and "over" where the median exceeds it.
#   tools/bench.sh [FILTER]                 benchmarks whose name matches FILTER (a regex; all without)
#   tools/bench.sh --against COMMIT [FILTER]
#       also builds COMMIT in a scratch folder and prints both medians and their ratio (this / COMMIT),
#       so that a change is judged side by side on one machine.
# Timings are noisy: CI does not run this. A benchmark whose name ends in "InFreshProcess" measures a
# process's first time through: each of its runs is a process of its own.
set -euo pipefail
source "$(dirname "$0")/env.sh"

usage() { echo "usage: tools/bench.sh [--against COMMIT] [FILTER]" >&2; exit 2; }
AGAINST=""
FILTER=""
while [ $# -gt 0 ]; do
  case "$1" in
    --against)
      [ $# -ge 2 ] || usage
      AGAINST="$2"
      shift 2
      ;;
    --help | -h) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) usage ;;
    *)
      [ -z "$FILTER" ] || usage
      FILTER="$1"
      shift
      ;;
  esac
done
REPS="${BENCH_REPETITIONS:-5}"

OLD_SHA=""
if [ -n "$AGAINST" ]; then
  if ! OLD_SHA="$(git -C "$ROOT" rev-parse --verify --quiet "${AGAINST}^{commit}")"; then
    echo "tools/bench.sh: unknown commit '$AGAINST'" >&2
    exit 2
  fi
fi

# Builds the benchmarks of the source tree $1 into the build folder $2 (further arguments: cmake's).
build_benches() {
  local src="$1" out="$2"
  shift 2
  cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBM_SANITIZE=OFF -DBM_BENCH=ON "$@" >/dev/null
  set -- "$src" "$out"
  local targets
  targets="$(cmake --build "$2" --target help | sed -n 's/^\(bench_[A-Za-z0-9_]*\):.*/\1/p' | sort -u)"
  [ -n "$targets" ] || { echo "tools/bench.sh: no benchmarks in $1" >&2; return 1; }
  # shellcheck disable=SC2086
  cmake --build "$2" -j "$JOBS" --target $targets >"$2/bench-build.log" 2>&1 || {
    tail -20 "$2/bench-build.log" >&2
    return 1
  }
}

# Runs every benchmark program in the build folder $1 and writes one JSON line per benchmark run
# (name, real time in ns) to $2.
run_benches() {
  local dir="$1/bench" out="$2"
  : >"$out"
  local prefix=()
  [ -n "${DISPLAY:-}" ] || ! command -v xvfb-run >/dev/null || prefix=(xvfb-run -a -s "-screen 0 1280x720x24")
  local filter="${FILTER:-.}"
  for prog in "$dir"/bench_*; do
    [ -x "$prog" ] || continue
    local names
    names="$("$prog" --benchmark_list_tests=true --benchmark_filter="$filter" 2>/dev/null || true)"
    [ -n "$names" ] || continue
    local fresh="" steady=()
    while IFS= read -r n; do
      if [[ "$n" == *InFreshProcess* ]]; then fresh+="$n"$'\n'; else steady+=("$n"); fi
    done <<<"$names"
    if [ ${#steady[@]} -gt 0 ]; then
      # The listed names exactly (an argument's "/" and digits are plain text in a regex).
      local only
      only="^($(printf '%s\n' "${steady[@]}" | python3 -c 'import re,sys; print("|".join(re.escape(l.strip()) for l in sys.stdin if l.strip()))'))\$"
      (cd "$dir" && "${prefix[@]}" "$prog" --benchmark_filter="$only" --benchmark_repetitions="$REPS" \
        --benchmark_format=json 2>/dev/null | python3 "$ROOT/tools/bench_json.py" runs) >>"$out" || true
    fi
    while IFS= read -r n; do
      [ -n "$n" ] || continue
      for _ in $(seq "$REPS"); do
        (cd "$dir" && "${prefix[@]}" "$prog" --benchmark_filter="^${n}\$" --benchmark_repetitions=1 \
          --benchmark_format=json 2>/dev/null | python3 "$ROOT/tools/bench_json.py" runs) >>"$out" || true
      done
    done <<<"$fresh"
  done
}

NEW_BUILD="$ROOT/build/rel"
build_benches "$ROOT" "$NEW_BUILD"
NEW_RUNS="$(mktemp)"
trap 'rm -f "$NEW_RUNS" "${OLD_RUNS:-}"' EXIT
run_benches "$NEW_BUILD" "$NEW_RUNS"

if [ -z "$OLD_SHA" ]; then
  python3 "$ROOT/tools/bench_json.py" table "$ROOT/bench/budgets.json" "$NEW_RUNS"
  exit 0
fi

SCRATCH="$ROOT/build/against/${OLD_SHA:0:12}"
if [ ! -f "$SCRATCH/src/CMakeLists.txt" ]; then
  rm -rf "$SCRATCH/src"
  mkdir -p "$SCRATCH/src"
  git -C "$ROOT" archive "$OLD_SHA" | tar -x -C "$SCRATCH/src"
fi
build_benches "$SCRATCH/src" "$SCRATCH/build" -DBM_TESTS=OFF || { echo "tools/bench.sh: $AGAINST does not build" >&2; exit 1; }
OLD_RUNS="$(mktemp)"
run_benches "$SCRATCH/build" "$OLD_RUNS"
python3 "$ROOT/tools/bench_json.py" table "$ROOT/bench/budgets.json" "$NEW_RUNS" "$OLD_RUNS" "${AGAINST}"
