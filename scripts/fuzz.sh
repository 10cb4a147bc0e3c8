#!/usr/bin/env bash
# Runs one fuzz target (or "all", one after the other) for SECONDS each, over
# its seed corpus in fuzz/corpus/TARGET, with ASan and UBSan.
#   scripts/fuzz.sh TARGET SECONDS     e.g. scripts/fuzz.sh xml_reader 600
# Exits non-zero on the first finding; the input that caused it is saved under
# build-fuzz/findings/TARGET/ (the output says the exact file). New inputs
# found along the way go to build-fuzz/corpus/TARGET, never into the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET|all SECONDS" >&2
  echo "targets: $(cd fuzz && ls *.cpp | sed 's/\.cpp$//' | tr '\n' ' ')" >&2
  exit 2
fi
target="$1"
seconds="$2"
build_dir="${MELDWERK_FUZZ_BUILD_DIR:-build-fuzz}"

ensure_packages clang-14 libclang-rt-14-dev cmake ninja-build qt6-base-dev libpugixml-dev qt6-serialbus-dev

if [ "$target" = all ]; then
  targets=($(cd fuzz && ls *.cpp | sed 's/\.cpp$//'))
else
  [ -f "fuzz/$target.cpp" ] || { echo "scripts/fuzz.sh: no fuzz target \"$target\" (fuzz/$target.cpp)" >&2; exit 2; }
  targets=("$target")
fi

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DMELDWERK_FUZZ=ON -DMELDWERK_BUILD_TESTS=OFF -DMELDWERK_BUILD_BENCH=OFF
fi
cmake --build "$build_dir" -j "$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
for t in "${targets[@]}"; do
  work="$build_dir/corpus/$t"
  findings="$build_dir/findings/$t"
  mkdir -p "$work" "$findings"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$findings/")
  [ -f "fuzz/$t.dict" ] && args+=(-dict="fuzz/$t.dict")
  echo "== fuzz_$t for ${seconds} s (findings go to $findings/)"
  if ! "$build_dir/fuzz/fuzz_$t" "${args[@]}" "$work" "fuzz/corpus/$t" > "$build_dir/fuzz_$t.log" 2>&1; then
    tail -n 60 "$build_dir/fuzz_$t.log"
    echo "FUZZ FINDING in fuzz_$t: the input is saved as $(ls -t "$findings"/* 2>/dev/null | head -n 1)" >&2
    echo "Reproduce with: $build_dir/fuzz/fuzz_$t FILE   (full log: $build_dir/fuzz_$t.log)" >&2
    exit 1
  fi
  # The summary: executions, coverage (edges), features, corpus.
  grep -E '^#[0-9]+.*DONE' "$build_dir/fuzz_$t.log" || grep -E '^#[0-9]+' "$build_dir/fuzz_$t.log" | tail -n 1
done
