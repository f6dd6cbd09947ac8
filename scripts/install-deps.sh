#!/usr/bin/env bash
# Installs every package the build, the program and the tests need, from Debian's
# archive. Safe to run again: when everything is present it only asks dpkg and exits.
# With --fuzz it also installs what the libFuzzer build of scripts/fuzz.sh needs.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config
  # Qt 6 (base, declarative, Quick Controls, tools, translations)
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-tools-dev qt6-tools-dev-tools
  qt6-l10n-tools qt6-translations-l10n libqt6opengl6-dev qt6-qpa-plugins
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-dialogs
  qml6-module-qtqml-workerscript qml6-module-qttest qml6-module-qtqml-models qml6-module-qtcore
  # imported by Qt Quick Dialogs' own file and folder dialogs when no native one is offered
  qml6-module-qt-labs-folderlistmodel
  # imaging and numerics
  libopencv-core-dev libopencv-imgproc-dev libtbb-dev libcharls-dev
  zlib1g-dev libminizip-dev libjpeg62-turbo-dev libtiff-dev libpng-dev
  libfmt-dev libfast-float-dev libglm-dev libcminpack-dev libicu-dev libicu72
  fonts-font-awesome
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth tzdata
  # outside tools the tests use to check what the system writes
  imagemagick libtiff-tools libimage-exiftool-perl libxml2-utils zip unzip
  ffmpeg x264 vpx-tools
  python3 python3-numpy python3-opencv python3-scipy python3-pil python3-astropy
)

if [[ "${1:-}" == "--fuzz" ]]; then
  # clang and its runtime libraries, which hold libFuzzer and clang's sanitizers
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
