#!/usr/bin/env bash
# Mivora's one entry point: ./do run | test | build | bench | package
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsdl2-dev libcdio-dev libcdio-cdda-dev libcdio-paranoia-dev
  libx11-dev libx11-xcb-dev libxcb1-dev libxcb-keysyms1-dev libxcb-res0-dev
  fonts-liberation fontconfig
  # whole-program tests and benchmarks
  xvfb openbox xdotool x11-utils x11-apps faketime libfaketime imagemagick sox libxcb-xtest0-dev
  xcompmgr
  libbenchmark-dev
  # the icons are rendered at build time; the installed files are validated, the D-Bus pieces
  # tested on a private bus
  librsvg2-bin desktop-file-utils appstream man-db dbus-daemon dbus-bin
)
# Only the benchmarks need these: a private sound server, and the speech recogniser that checks
# every spoken time.
BENCH_PACKAGES=(
  pulseaudio pulseaudio-utils linux-perf pocketsphinx pocketsphinx-en-us
)
# Only `./do package` needs these: CPack's DEB generator and dpkg-shlibdeps.
PACKAGE_PACKAGES=(
  dpkg-dev file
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
  package)
    build
    install_missing "${PACKAGE_PACKAGES[@]}"
    rm -f build/mivora_*.deb
    (cd build && cpack -G DEB >cpack.log) || { cat build/cpack.log >&2; exit 1; }
    ls "$PWD"/build/mivora_*.deb
    ;;
  *)
    echo "usage: ./do run | test | build | bench | package" >&2
    exit 2
    ;;
esac
