#!/usr/bin/env bash
# Builds every fuzz target with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for a given time on one core, starting from
# its seeds and from what earlier runs kept.
#
#   scripts/fuzz.sh [SECONDS] [PATTERN]
#
# SECONDS per target (default 60); PATTERN picks targets by name (grep -E, default all).
# ZVK_FUZZ_JOBS runs that many targets at once (default 1), ZVK_FUZZ_BUILD_DIR moves the
# build (default build/fuzz). What a run finds is kept below the build folder:
#   corpus/<target>/    inputs that reached new code; the next run starts from them
#   findings/<target>/  crash-*, leak-*, timeout-*, oom-* inputs and the run's log
# A finding replays with `<build>/<path of target> <file>`; once mended, copy it into the
# target's seed folder so that ctest keeps it fixed. The exit status is 1 when anything
# was found.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
pattern=${2:-.}
build=${ZVK_FUZZ_BUILD_DIR:-$root/build/fuzz}
jobs=${ZVK_FUZZ_JOBS:-1}

if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds == 0)); then
  echo "usage: scripts/fuzz.sh [SECONDS] [PATTERN]" >&2
  exit 2
fi

bash "$root/scripts/install-deps.sh" --fuzz

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZVK_SANITIZE=ON -DZVK_LIBFUZZER=ON -DZVK_BUILD_TESTS=ON -DZVK_BUILD_BENCH=OFF
else
  cmake "$build" >/dev/null
fi
manifest="$build/fuzz-targets.txt"
mapfile -t targets < <(cut -f1 "$manifest" | grep -E -- "$pattern" || true)
if ((${#targets[@]} == 0)); then
  echo "fuzz: no target matches \"$pattern\"" >&2
  exit 2
fi
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}

# One target: its seeds join its corpus, libFuzzer grows the corpus and writes what breaks
# the target into its findings folder; prints one summary line.
run_one() {
  local name=$1 program seeds corpus findings log
  program=$(awk -F'\t' -v n="$name" '$1 == n { print $2 }' "$manifest")
  seeds=$(awk -F'\t' -v n="$name" '$1 == n { print $3 }' "$manifest")
  # A target's own bound on its inputs (MAX_LEN of zvk_add_fuzz_replay), else libFuzzer's.
  local max_len
  max_len=$(awk -F'\t' -v n="$name" '$1 == n { print $4 }' "$manifest")
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  log="$findings/$name.log"
  mkdir -p "$corpus" "$findings"
  local seed
  IFS=';' read -r -a seed_list <<<"$seeds"
  for seed in "${seed_list[@]}"; do
    [[ -n "$seed" ]] && cp -n "$seed" "$corpus/" 2>/dev/null || true
  done
  local before
  before=$(find "$corpus" -type f | wc -l)
  # A crash ends the run early; -fork would go on but loses the per-input speed figure.
  "$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
    ${max_len:+-max_len="$max_len"} -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 || true
  local execs rate found after
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  found=$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | wc -l)
  after=$(find "$corpus" -type f | wc -l)
  printf '%-44s %9s exec/s %10s runs %6s new inputs %3s findings\n' "$name" "${rate:-?}" \
    "${execs:-?}" "$((after - before))" "$found"
}

printf 'fuzz: %d targets, %s s each, %s at once\n' "${#targets[@]}" "$seconds" "$jobs"
running=0
for name in "${targets[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

total=$(find "$build/findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
  -o -name 'oom-*' \) 2>/dev/null | wc -l)
if ((total > 0)); then
  echo "fuzz: $total findings kept under $build/findings"
  exit 1
fi
echo "fuzz: nothing found"
