#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test, with
# AddressSanitizer and UndefinedBehaviorSanitizer, in one command.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZVK_TEST_BUILD_DIR:-$root/build/test}
jobs=$(nproc)

bash "$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZVK_SANITIZE=ON -DZVK_BUILD_TESTS=ON -DZVK_BUILD_BENCH=ON
cmake --build "$build" --parallel "$jobs"

# Interface tests run without a display.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if [[ -f "$root/tests/lsan.supp" ]]; then
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
fi
cd "$build"
# A hung test fails after five minutes (the slowest takes about 20 s on a loaded machine),
# so that a run with a hang still ends, with the test named, inside CI's 90 minutes.
ctest --output-on-failure --parallel "$jobs" --timeout 300
