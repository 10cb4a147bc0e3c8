#!/usr/bin/env bash
# One-step set-up for Debian 12: installs what is missing, configures and builds,
# then either starts the program (run) or runs every test (test).
#
# test runs, in order (MELDWERK_TEST_STEPS picks some, e.g. "unit asan"):
#   unit     the whole suite in build/
#   asan     the whole suite again in build-asan/ (Debug -O1, ASan + UBSan, leaks checked)
#   fuzz     every fuzz target over its seeds for MELDWERK_FUZZ_SECONDS (default 30) each
#   package  the .deb built, unpacked and checked (scripts/package-test.sh)
set -euo pipefail

mode="${1:-build}"
cd "$(dirname "$0")/.."
source scripts/packages.sh
build_dir="${MELDWERK_BUILD_DIR:-build}"
asan_dir="${MELDWERK_ASAN_BUILD_DIR:-build-asan}"
steps="${MELDWERK_TEST_STEPS:-unit asan fuzz package}"
fuzz_seconds="${MELDWERK_FUZZ_SECONDS:-30}"
jobs="$(nproc)"

ensure_packages cmake ninja-build g++ qt6-base-dev libpugixml-dev libgtest-dev libbenchmark-dev \
  xvfb xauth xdotool fonts-dejavu-core srecord python3-canmatrix \
  qt6-serialbus-dev libqt6serialbus6-bin mbpoll socat libmodbus-dev python3-pymodbus python3-serial-asyncio

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi

timings=()
step_start=0
begin() { echo "== $1"; step_start=$(date +%s); }
finish() { timings+=("$1: $(( $(date +%s) - step_start )) s"); }
wants() { [[ " $steps " == *" $1 "* ]]; }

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
    # The register map's HTML report is also rendered and printed by a real
    # browser; only the tests need it.
    ensure_packages chromium
    if wants unit; then
      begin "build and test ($build_dir)"
      cmake --build "$build_dir" -j "$jobs"
      QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
      finish "unit tests"
    fi
    if wants asan; then
      begin "build and test under ASan and UBSan ($asan_dir)"
      if [ ! -f "$asan_dir/CMakeCache.txt" ]; then
        cmake -S . -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
          -DMELDWERK_SANITIZE=ON -DMELDWERK_BUILD_BENCH=OFF
      fi
      cmake --build "$asan_dir" -j "$jobs" --target meldwerk meldwerk_core_tests meldwerk_browser_tests meldwerk_ui_tests meldwerk_cli_tests meldwerk_sim_tests
      ASAN_OPTIONS="halt_on_error=1:detect_leaks=1" \
      UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
      LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
      QT_QPA_PLATFORM=offscreen ctest --test-dir "$asan_dir" --output-on-failure -j "$jobs"
      finish "sanitizer tests"
    fi
    if wants fuzz; then
      begin "fuzz every target for ${fuzz_seconds} s"
      bash scripts/fuzz.sh all "$fuzz_seconds"
      finish "fuzzing"
    fi
    if wants package; then
      begin "package"
      bash scripts/package-test.sh
      finish "package"
    fi
    printf '== %s\n' "${timings[@]}"
    ;;
  build)
    cmake --build "$build_dir" -j "$jobs"
    ;;
  *)
    echo "usage: scripts/setup.sh [run|test|build]" >&2
    exit 2
    ;;
esac
