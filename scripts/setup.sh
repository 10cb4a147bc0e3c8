#!/usr/bin/env bash
# One-step set-up for Debian 12: installs what is missing, configures and builds,
# then either starts the program (run) or runs every test (test).
set -euo pipefail

mode="${1:-build}"
cd "$(dirname "$0")/.."
build_dir="${MELDWERK_BUILD_DIR:-build}"

packages=(cmake ninja-build g++ qt6-base-dev libpugixml-dev libgtest-dev libbenchmark-dev
          xvfb xauth fonts-dejavu-core srecord)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" -j "$(nproc)"

case "$mode" in
  run)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display is available. Start the program under a virtual display with:"
      echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $build_dir/bin/meldwerk"
      exit 0
    fi
    exec "$build_dir/bin/meldwerk"
    ;;
  test)
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
    ;;
  build)
    ;;
  *)
    echo "usage: scripts/setup.sh [run|test|build]" >&2
    exit 2
    ;;
esac
