#!/usr/bin/env bash
# Mivora's one entry point: ./do run | test | build | bench
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsdl2-dev libcdio-dev libcdio-cdda-dev
  libx11-dev libx11-xcb-dev libxcb1-dev libxcb-keysyms1-dev libxcb-res0-dev
  fonts-liberation fontconfig
  # whole-program tests and benchmarks
  xvfb openbox xdotool x11-utils x11-apps faketime libfaketime imagemagick sox libxcb-xtest0-dev
  xcompmgr
  libbenchmark-dev
)
# Only the benchmarks need these: a private sound server, the speech recogniser that checks
# every spoken time, and the soak's X resource counter and its comparison of the alarms.
BENCH_PACKAGES=(
  pulseaudio pulseaudio-utils linux-perf pocketsphinx pocketsphinx-en-us
  xrestop python3-minimal
)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  install_missing "${PACKAGES[@]}"
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --parallel "$(nproc)"
}

case "${1:-}" in
  run)
    build
    exec ./build/mivora "${@:2}"
    ;;
  build)
    build
    ;;
  test)
    build
    cd build && ctest --output-on-failure --parallel "$(nproc)" "${@:2}"
    ;;
  bench)
    build
    install_missing "${BENCH_PACKAGES[@]}"
    cmake --build build --target benchmarks --parallel "$(nproc)"
    ./bench/run-all build
    ;;
  *)
    echo "usage: ./do run | test | build | bench" >&2
    exit 2
    ;;
esac
