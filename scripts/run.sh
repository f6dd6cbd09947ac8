#!/usr/bin/env bash
# Installs what is missing, builds the program and the sample recordings (a release build,
# not sanitized) and starts VelmoraPlayer with the arguments given; when they name no file,
# it opens the calibrated sample recording, which shows temperatures. Without a display it
# runs under a virtual one.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZVK_RUN_BUILD_DIR:-$root/build/release}

bash "$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DZVK_SANITIZE=OFF -DZVK_BUILD_TESTS=OFF -DZVK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target VelmoraPlayer velmora_sample --parallel "$(nproc)"

player=$build/app/VelmoraPlayer
sample=$build/sample/velmora-sample.ats
names_a_file=false
for argument in "$@"; do
  if [[ $argument != -* ]]; then
    names_a_file=true
  fi
done
if ! $names_a_file; then
  set -- "$@" "$sample"
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$root/scripts/with-xvfb.sh" "$player" "$@"
fi
exec "$player" "$@"
