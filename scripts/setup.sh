#!/usr/bin/env bash
# One-step set-up for Debian 12: installs what is missing, configures and builds,
# then either starts the program (run) or runs every test (test).
#
# test runs, in order (MELDWERK_TEST_STEPS picks some, e.g. "unit asan"):
#   unit     the whole suite in build/
#   asan     the whole suite again in build-asan/ (clang, Debug -O1, ASan + UBSan, leaks checked)
#   fuzz     every fuzz target over its seeds for MELDWERK_FUZZ_SECONDS (default 30) each,
#            built in the same build-asan/ tree, as many at once as there are cores
#   package  the .deb built, unpacked and checked (scripts/package-test.sh)
# Each step prints its name and seconds when it ends. Compiles go through
# ccache (kept in the user's cache folder, outside the clone), so a second clone
# of the same sources builds in a fraction of the time (cmake/BuildSpeed.cmake).
set -euo pipefail

mode="${1:-build}"
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/builds.sh
build_dir="${MELDWERK_BUILD_DIR:-build}"
asan_dir="${MELDWERK_ASAN_BUILD_DIR:-build-asan}"
steps="${MELDWERK_TEST_STEPS:-unit asan fuzz package}"
fuzz_seconds="${MELDWERK_FUZZ_SECONDS:-30}"
jobs="$(nproc)"

timings=()
step_start=0
begin() { echo "== $1"; step_start=$(date +%s); }
finish() {
  local line="$1: $(( $(date +%s) - step_start )) s"
  timings+=("$line")
  echo "== $line"
}
wants() { [[ " $steps " == *" $1 "* ]]; }

base_packages=(cmake ninja-build g++ qt6-base-dev libpugixml-dev libgtest-dev libbenchmark-dev
  xvfb xauth xdotool fonts-dejavu-core srecord python3-canmatrix canmatrix-utils
  qt6-serialbus-dev libqt6serialbus6-bin mbpoll socat libmodbus-dev python3-pymodbus python3-serial-asyncio
  ccache mold)
# The npm packages the tests compare against (scripts/packages.sh).
npm_packages=(node-red@3 node-red-contrib-modbus@5.23.3 canopen@6.2.1)
if [ "$mode" = test ]; then
  # Everything every step needs, in one go: the register map's HTML report is
  # also rendered and printed by a real browser; the sanitizer tree and the
  # fuzz targets are built with clang; the package is checked by Debian's tools.
  begin "install packages"
  ensure_packages "${base_packages[@]}" chromium clang-14 libclang-rt-14-dev \
    dpkg-dev file desktop-file-utils appstream lintian
  ensure_npm_packages "${npm_packages[@]}"
  finish "install packages"
else
  ensure_packages "${base_packages[@]}"
fi

configure_default_build "$build_dir"

case "$mode" in
  run)
    cmake --build "$build_dir" -j "$jobs"
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display is available. Start the program under a virtual display with:"
      echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $build_dir/bin/meldwerk"
      exit 0
    fi
    exec "$build_dir/bin/meldwerk"
    ;;
  test)
    if wants unit; then
      begin "build and test ($build_dir)"
      cmake --build "$build_dir" -j "$jobs"
      QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
      finish "unit tests"
    fi
    if wants asan; then
      begin "build and test under ASan and UBSan ($asan_dir)"
      configure_sanitizer_build "$asan_dir"
      cmake --build "$asan_dir" -j "$jobs" --target meldwerk meldwerk_core_tests meldwerk_browser_tests meldwerk_ui_tests meldwerk_cli_tests meldwerk_sim_tests
      ASAN_OPTIONS="halt_on_error=1:detect_leaks=1" \
      UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
      LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
      QT_QPA_PLATFORM=offscreen ctest --test-dir "$asan_dir" --output-on-failure -j "$jobs"
      finish "sanitizer tests"
    fi
    if wants fuzz; then
      begin "fuzz every target for ${fuzz_seconds} s"
      MELDWERK_ASAN_BUILD_DIR="$asan_dir" bash scripts/fuzz.sh all "$fuzz_seconds"
      finish "fuzzing"
    fi
    if wants package; then
      begin "package"
      bash scripts/package-test.sh
      finish "package"
    fi
    echo "== all steps:"
    printf '   %s\n' "${timings[@]}"
    ;;
  build)
    cmake --build "$build_dir" -j "$jobs"
    ;;
  *)
    echo "usage: scripts/setup.sh [run|test|build]" >&2
    exit 2
    ;;
esac
