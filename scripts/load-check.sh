#!/usr/bin/env bash
# Runs the tests that wait on time (the Qt Quick tests, the app.window.* tests and the
# document tests, by their ctest labels qml, window and document) RUNS times while busy
# loops keep every core busy, and prints each test that failed with its message.
#
#   scripts/load-check.sh [RUNS] [--busy N] [--jobs N] [--tests REGEX] [--limit SECONDS]
#
# RUNS defaults to 20. The busy loops (--busy, default twice the cores) and ctest's jobs
# (--jobs, default one per core) count the cores this shell may use, so that
# `taskset -c 9-14 scripts/load-check.sh` keeps the check and its load on those six cores.
# --tests narrows the run to the tests whose names match (ctest -R). Each busy loop ends by
# itself after --limit seconds (default 7200), even if this script is killed; a run that
# would start after that is not started. It runs the tests as they are built in
# ZVK_TEST_BUILD_DIR (default build/test, which scripts/test.sh builds); build what changed
# first. Each run's ctest output and log stay in <build>/load-check/. The exit status is 1
# when a test failed, 3 when the bound left runs undone.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZVK_TEST_BUILD_DIR:-$root/build/test}
cores=$(nproc)
runs=20
busy=$((2 * cores))
jobs=$cores
tests=
limit=7200
labels='^(qml|window|document)$'

usage() { sed -n '2,16p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; }
number() {
  if ! [[ $2 =~ ^[0-9]+$ ]] || (($2 < $3)); then
    echo "load-check.sh: $1 needs a whole number of at least $3, not '$2'" >&2
    exit 2
  fi
}
while (($#)); do
  case $1 in
    --busy) number --busy "${2-}" 0; busy=$2; shift 2 ;;
    --jobs) number --jobs "${2-}" 1; jobs=$2; shift 2 ;;
    --tests)
      [[ -n ${2-} ]] || { echo "load-check.sh: --tests needs a pattern" >&2; exit 2; }
      tests=$2; shift 2 ;;
    --limit) number --limit "${2-}" 1; limit=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) echo "load-check.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
    *) number RUNS "$1" 1; runs=$1; shift ;;
  esac
done

if [[ ! -f $build/CTestTestfile.cmake ]]; then
  echo "load-check.sh: no test build in $build; run scripts/test.sh first" >&2
  exit 2
fi
source "$root/scripts/test-env.sh"
cd "$build"
selection=(-L "$labels")
[[ -n $tests ]] && selection+=(-R "$tests")
count=$(ctest -N "${selection[@]}" | sed -n 's/^Total Tests: //p')
if ((count == 0)); then
  echo "load-check.sh: no test carries the labels qml, window or document${tests:+ and matches '$tests'}" >&2
  exit 2
fi
logs=$build/load-check
rm -rf "$logs"
mkdir -p "$logs"

# The named test's own output in a ctest log, cut to the lines that say what failed: Qt
# Test's FAIL! with its Actual, Expected and Loc lines, GoogleTest's failures up to its next
# marker, the window tests' FAILED lines, sanitizer reports and the watchdog's line; the
# output's last lines when none of these is there.
messages() {
  awk -v name="$1" '
    $0 ~ /^[0-9]+\/[0-9]+ Test: / && substr($0, index($0, ": ") + 2) == name { mine = 1; next }
    mine && /^Output:/ { getline; inside = 1; next }
    mine && inside && /^<end of output>/ {
      if (!shown)
        for (i = (n > 15 ? n - 14 : 1); i <= n; i++)
          print "    " last[i % 15]
      exit
    }
    mine && inside {
      last[++n % 15] = $0
      if (/FAIL!|^FAILED: |: Failure$|ERROR: [A-Za-z]+Sanitizer|runtime error:|^SUMMARY: |has not returned/) {
        print "    " $0
        shown = 1
        follow = /FAIL!/ ? "qt" : /: Failure$/ ? "gtest" : ""
        next
      }
      if (follow == "qt" && /^   /) { print "    " $0; next }
      if (follow == "gtest" && !/^\[/) { print "    " $0; next }
      follow = ""
    }' "$2"
}

# Plain shell loops: each spins on the clock it checks, so that it needs no outside program
# and stops at its bound even when nobody is left to stop it.
loops=()
run_pid=
stop_loops() {
  if [[ -n $run_pid ]]; then
    kill -- "-$run_pid" 2>/dev/null || true
  fi
  if ((${#loops[@]})); then
    kill "${loops[@]}" 2>/dev/null || true
    wait "${loops[@]}" 2>/dev/null || true
  fi
  loops=()
}
trap stop_loops EXIT
trap 'exit 130' INT TERM
for ((i = 0; i < busy; i++)); do
  (end=$((SECONDS + limit)); while ((SECONDS < end)); do :; done) &
  loops+=($!)
done
start=$SECONDS
echo "load check: $runs runs of $count tests, $jobs at a time, beside $busy busy loops on $cores cores"

failures=0
failed_runs=0
asked=$runs
declare -A failed_times=()
times=()
for ((run = 1; run <= runs; run++)); do
  if ((SECONDS - start >= limit)); then
    echo "load check: the busy loops' bound of $limit s is over; stopped after $((run - 1)) runs" >&2
    runs=$((run - 1))
    break
  fi
  out=$logs/run-$run.txt
  begin=$SECONDS
  # In the background and in a process group of its own, so that a signal to this script
  # stops the run and its tests at once.
  setsid ctest "${selection[@]}" --parallel "$jobs" --timeout 300 --no-tests=error >"$out" 2>&1 &
  run_pid=$!
  wait "$run_pid" && status=0 || status=$?
  run_pid=
  times+=($((SECONDS - begin)))
  cp Testing/Temporary/LastTest.log "$logs/run-$run.log" 2>/dev/null || true
  # ctest's status lines name each failed test and how it failed (Failed, Timeout, ...);
  # disabled and skipped tests are marked the same way but have not failed.
  mapfile -t failed < <(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \(.*[^ ]\) \.*\*\*\*\(.*\)$/\1\t\2/p' "$out" |
    sed 's/ *[0-9.]* sec$//' | grep -v $'\t\\(Not Run (Disabled)\\|Skipped\\)$' || true)
  if ((${#failed[@]} == 0)); then
    if ((status != 0)); then
      echo "run $run/$runs: ctest failed without a failed test; its output:" >&2
      tail -n 20 "$out" >&2
      failed_runs=$((failed_runs + 1))
    else
      echo "run $run/$runs: no test failed, ${times[-1]} s"
    fi
    continue
  fi
  failed_runs=$((failed_runs + 1))
  echo "run $run/$runs: ${#failed[@]} of $count failed in ${times[-1]} s"
  for entry in "${failed[@]}"; do
    name=${entry%%$'\t'*}
    failures=$((failures + 1))
    failed_times[$name]=$((${failed_times[$name]:-0} + 1))
    echo "  $name (${entry#*$'\t'}):"
    messages "$name" "$logs/run-$run.log"
  done
done
stop_loops

sorted=$(printf '%s\n' "${times[@]}" | sort -n)
if ((${#times[@]})); then
  echo "load check: $runs runs in $((SECONDS - start)) s (a run took $(head -n 1 <<<"$sorted") to" \
    "$(tail -n 1 <<<"$sorted") s, median $(sed -n "$(((${#times[@]} + 1) / 2))p" <<<"$sorted") s)," \
    "$failed_runs with failures, $failures failed tests; logs in $logs"
fi
for name in "${!failed_times[@]}"; do
  echo "  $name failed in ${failed_times[$name]} of $runs runs"
done
((failed_runs == 0)) || exit 1
((runs == asked)) || exit 3
