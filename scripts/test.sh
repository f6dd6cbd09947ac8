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
source "$root/scripts/test-env.sh"
cd "$build"
# A hung test fails after five minutes (the slowest takes about 20 s on a loaded machine),
# so that a run with a hang still ends, with the test named, inside CI's 90 minutes.
ctest --output-on-failure --parallel "$jobs" --timeout 300
