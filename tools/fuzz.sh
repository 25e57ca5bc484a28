#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (BM_FUZZ=ON in build/fuzz) and runs each for a while.
#   tools/fuzz.sh [TARGET] [SECONDS]     TARGET: fuzz_chunk, fuzz_save, fuzz_input_script, fuzz_data or all
# New inputs go to a scratch corpus (build/fuzz/corpus/<target>, seeded from fuzz/corpus/<target>); a crash,
# leak or hang (over 2 s for one input, again when replayed alone) leaves its input in fuzz/crashes/ and the
# script exits non-zero.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
source tools/env.sh
TARGET="${1:-all}"
SECONDS_EACH="${2:-300}"
ALL=(fuzz_chunk fuzz_save fuzz_input_script fuzz_data)
if [ "$TARGET" = all ]; then TARGETS=("${ALL[@]}"); else TARGETS=("$TARGET"); fi

tools/setup.sh
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "fuzz: installing clang"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang
fi

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DBM_FUZZ=ON -DBM_TESTS=OFF -DBM_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j "${JOBS}" --target "${TARGETS[@]}"

# Mutations favour the inputs that run fast (-entropic_scale_per_exec_time): a large room builds for tens
# of milliseconds under the sanitizers, a small one in about one.
# Longest input worth trying per target: rooms a few kB (a little over the largest shipped), saves of
# a few hundred pairs, scripts of a few hundred lines, the data folder's larger tables.
max_len() {
  case "$1" in
    fuzz_chunk) echo 16384 ;;
    fuzz_save) echo 65536 ;;
    fuzz_input_script) echo 8192 ;;
    fuzz_data) echo 65536 ;;
  esac
}

mkdir -p fuzz/crashes build/fuzz/slow
failed=0
for t in "${TARGETS[@]}"; do
  dict="fuzz/${t#fuzz_}.dict"
  scratch="build/fuzz/corpus/$t"
  mkdir -p "$scratch"
  log="build/fuzz/$t.log"
  echo "fuzz: $t for ${SECONDS_EACH} s (log $log)"
  cpu="build/fuzz/$t.cpu"
  # The processor time it got as well: on a loaded machine the inputs a second of the wall clock say
  # more about the other work than about the target.
  timer=()
  [ -x /usr/bin/time ] && timer=(/usr/bin/time -a -f "%U %S" -o "$cpu")
  rm -f "$cpu" "$log"
  runs=0
  rc=0
  started=$(date +%s)
  remaining=$SECONDS_EACH
  # A suspected hang (an input over the time limit) is replayed alone first: on a loaded machine an input
  # that runs in a tenth of a second once went over 2 s. Only one that is slow again is a finding; one
  # that is not is kept in build/fuzz/slow/ and the run goes on for the time left.
  while [ "$remaining" -gt 0 ]; do
    set +e
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "${timer[@]}" "build/fuzz/fuzz/$t" "$scratch" "fuzz/corpus/$t" -dict="$dict" -max_len="$(max_len "$t")" \
      -max_total_time="$remaining" -timeout=2 -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
      -entropic_scale_per_exec_time=1 \
      -close_fd_mask=2 -artifact_prefix="fuzz/crashes/$t-" >"$log.part" 2>&1
    rc=$?
    set -e
    cat "$log.part" >>"$log"
    part=$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$log.part" | tail -1 | grep -o '[0-9]*$' || true)
    runs=$((runs + ${part:-0}))
    [ "$rc" -eq 0 ] && break
    hang=$(grep -a -o "Test unit written to fuzz/crashes/$t-timeout-[0-9a-f]*" "$log.part" | tail -1 | sed 's/^Test unit written to //' || true)
    [ -n "$hang" ] && [ -e "$hang" ] || break
    set +e
    "build/fuzz/fuzz/$t" -timeout=2 -rss_limit_mb=2048 -malloc_limit_mb=1024 "$hang" >"$log.replay" 2>&1
    replay=$?
    set -e
    if [ "$replay" -ne 0 ]; then
      echo "fuzz: $t: $hang is slow again when replayed alone: a hang"
      break
    fi
    echo "fuzz: $t: $hang went over the limit but replays in time; not a finding (kept in build/fuzz/slow/)"
    mv "$hang" build/fuzz/slow/
    rc=0
    remaining=$((SECONDS_EACH - ($(date +%s) - started)))
  done
  rm -f "$log.part" "$log.replay"
  elapsed=$(($(date +%s) - started))
  rate=$((runs / (elapsed > 0 ? elapsed : 1)))
  corpus=$(ls "$scratch" | wc -l)
  cpurate=""
  if [ -s "$cpu" ]; then
    cpurate=$(awk -v n="$runs" '{ t += $1 + $2 } END { if (t > 0) printf ", %d inputs per processor second (%.0f s of it)", n / t, t }' "$cpu")
  fi
  echo "fuzz: $t: $runs inputs, $rate inputs/s$cpurate, corpus $corpus files, exit $rc (load $(cut -d' ' -f1-3 /proc/loadavg))"
  if [ "$rc" -ne 0 ]; then
    failed=1
    grep -a -E "ERROR|SUMMARY|Test unit written" "$log" | head -5 || true
    # stderr was closed for speed: replay the kept input to show the report.
    for a in fuzz/crashes/"$t"-*; do
      [ -e "$a" ] || continue
      echo "fuzz: replaying $a"
      "build/fuzz/fuzz/$t" "$a" 2>&1 | grep -a -A12 -E "ERROR:|runtime error" | head -30 || true
    done
  fi
done
exit "$failed"
