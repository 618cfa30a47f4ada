#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Mivora's one entry point: ./do run | test | build | bench | package | fuzz [SECONDS] | sanitize [CTEST ARGS]
#   | format [--check]
# MIVORA_WERROR=ON makes compiler warnings errors (CI sets it).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsdl2-dev libpulse-dev libcdio-dev libcdio-cdda-dev libcdio-paranoia-dev
  # the desktop's speech: speech-dispatcher's own library (what screen readers speak through, so
  # the clock's words queue with theirs), Qt's flite engine where the service is absent;
  # qtexttospeech.h includes a header of qt6-declarative-dev
  libspeechd-dev qt6-speech-dev qt6-speech-flite-plugin qt6-declarative-dev
  libx11-dev libx11-xcb-dev libxcb1-dev libxcb-keysyms1-dev libxcb-res0-dev
  fonts-liberation fontconfig
  # whole-program tests and benchmarks
  xvfb openbox xdotool x11-utils x11-apps faketime libfaketime imagemagick sox libxcb-xtest0-dev
  xcompmgr
  # the desktop's speech heard through a real speech-dispatcher on a private sound server
  speech-dispatcher speech-dispatcher-espeak-ng
  libbenchmark-dev
  # the sound back end's tests: a private sound server with a null sink, recorded with parec
  pulseaudio pulseaudio-utils
  # the icons are rendered at build time; the installed files are validated, the D-Bus pieces
  # tested on a private bus
  librsvg2-bin desktop-file-utils appstream man-db dbus-daemon dbus-bin
  # the screen reader's view of the program: the accessibility bus and its registry
  at-spi2-core
)
# Only the benchmarks need these: the profiler, the speech recogniser that checks
# every spoken time, and the soak's X resource counter, its comparison of the alarms and its
# notification service (Python's D-Bus binding on GLib's main loop).
BENCH_PACKAGES=(
  linux-perf pocketsphinx pocketsphinx-en-us
  xrestop python3-minimal python3-dbus python3-gi
  # the idle cost through PipeWire's PulseAudio service, each copy on a server and session bus of its own
  pipewire pipewire-pulse wireplumber
)
# Only `./do package` needs these: CPack's DEB generator and dpkg-shlibdeps.
PACKAGE_PACKAGES=(
  dpkg-dev file
)

# Only the fuzzing and sanitizer builds (./do fuzz, ./do sanitize) need these: libFuzzer and the
# sanitizer run-times come with clang's compiler-rt.
FUZZ_PACKAGES=(
  clang libclang-rt-14-dev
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
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIVORA_WERROR="${MIVORA_WERROR:-OFF}" >/dev/null
  cmake --build build --parallel "$(nproc)"
}

# The unit and widget tests and every fuzz corpus, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/; ctest arguments choose other tests. With clang:
# g++ 12's instrumentation breaks a member-function-pointer call inside a lambda (a false report,
# then a crash), which the options dialog's handlers make. -O1: readable stacks, quicker than -O0.
sanitize() {
  CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DMIVORA_SANITIZE=ON -DMIVORA_WERROR="${MIVORA_WERROR:-OFF}" >/dev/null
  cmake --build build-sanitize --parallel "$(nproc)"
  local supp="$PWD/tests/sanitizer"
  # The full unwinder: Qt is built without frame pointers, and a leak's stack must reach the
  # frames its suppression names. strstr unchecked: libspeechd reads the service's list of voices
  # (thousands) with a strstr over all it has read so far at each line, and the checking wrapper
  # measures the whole text at each call, which turns a second's listing into minutes.
  export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:intercept_strstr=0"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # By default not: the sound services' tests, whose time bounds are for an uninstrumented build, and
  # the whole-program tests, which on CI's two cores wait less long than the instrumented clock
  # takes to show its window. `./do sanitize -L e2e` runs those on a larger machine.
  local select=(-LE e2e -E '^platform/tst_sound_(sdl|pulse)$')
  if [ $# -gt 0 ]; then select=("$@"); fi
  cd build-sanitize && ctest --output-on-failure --parallel "$(nproc)" "${select[@]}"
}

# Every C++ file the repository holds, in the repository's .clang-format; --check changes nothing
# and fails on any file that differs.
format() {
  install_missing clang-format
  local files
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
  if [ "${1:-}" = "--check" ]; then
    local differ=()
    for f in "${files[@]}"; do
      clang-format "$f" | cmp -s - "$f" || differ+=("$f")
    done
    if [ ${#differ[@]} -gt 0 ]; then
      printf 'not in the house format (./do format mends it): %s\n' "${differ[@]}" >&2
      exit 1
    fi
    echo "${#files[@]} files in the house format"
  else
    clang-format -i "${files[@]}"
  fi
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
  fuzz)
    install_missing "${PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
    exec fuzz/run "${2:-60}"
    ;;
  sanitize)
    install_missing "${PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
    sanitize "${@:2}"
    ;;
  format)
    format "${@:2}"
    ;;
  *)
    echo "usage: ./do run | test | build | bench | package | fuzz [SECONDS] | sanitize [CTEST ARGS] | format [--check]" >&2
    exit 2
    ;;
esac
