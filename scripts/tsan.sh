#!/usr/bin/env bash
# Builds the plot, document-worker, function-registry and user-calibration test programs with
# ThreadSanitizer (CMake option ZVK_TSAN) and runs them under tests/tsan.supp. Exits 1 when a test fails or the sanitizer
# reports anything (halt_on_error stops the program at the first report).
#
#   scripts/tsan.sh [GTEST_FILTER]
#
# GTEST_FILTER picks tests (default all). ZVK_TSAN_BUILD_DIR moves the build (default
# build/tsan), ZVK_TSAN_JOBS sets the build's jobs (default 3); TSAN_OPTIONS adds options.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZVK_TSAN_BUILD_DIR:-$root/build/tsan}
jobs=${ZVK_TSAN_JOBS:-3}
programs=(velmora_app_plots_tests velmora_app_document_tests velmora_app_function_registry_tests velmora_app_usercal_tests)

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZVK_TSAN=ON \
    -DZVK_BUILD_TESTS=ON -DZVK_BUILD_BENCH=OFF
fi
cmake --build "$build" --parallel "$jobs" --target "${programs[@]}"

export QT_QPA_PLATFORM=offscreen
# Qt's own event dispatcher instead of GLib's: a thread's wake-ups then happen inside Qt's
# library, which the suppressions cover, and not in GLib.
export QT_NO_GLIB=1
# A longer history than the default, so that the earlier access of a report has its stack
# (the suppressions match it) rather than "failed to restore the stack".
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1:history_size=4${TSAN_OPTIONS:+:$TSAN_OPTIONS}"

# Debian's TBB is not instrumented either, so its workers' start and join look raced. On one
# core TBB starts no workers; the sanitizer still finds a race between the interface and a
# document's worker, since it checks the order of accesses, not whether they overlapped.
core=$(taskset -cp $$ | sed 's/.*: //; s/[-,].*//')

# QProcess starts its child with clone(CLONE_VM|CLONE_VFORK), whose handling by the sanitizer
# damages its view of the thread that started it; the test programs give such a child a
# memory of its own in this build (tests/app/TsanSpawn.cpp), so the tests that start
# make-sample or python run with the others.
filter="${1:-*}"

status=0
for program in "${programs[@]}"; do
  echo "== $program"
  taskset -c "$core" "$build/tests/app/$program" --gtest_filter="$filter" || status=1
done
exit $status
