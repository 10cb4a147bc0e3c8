#!/usr/bin/env bash
# Runs one fuzz target (or "all") for SECONDS each, over its seed corpus in
# fuzz/corpus/TARGET, with ASan and UBSan; as many targets at once as there are
# cores (MELDWERK_FUZZ_JOBS), each on a core of its own for its full time.
#   scripts/fuzz.sh TARGET SECONDS     e.g. scripts/fuzz.sh xml_reader 600
# Exits non-zero on the first finding; the input that caused it is saved under
# build-asan/findings/TARGET/ (the output says the exact file). New inputs
# found along the way go to build-asan/corpus/TARGET, never into the repository.
# The targets are built in the sanitizer tree that the sanitizer tests use
# (scripts/builds.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/builds.sh

if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET|all SECONDS" >&2
  echo "targets: $(cd fuzz && ls *.cpp | sed 's/\.cpp$//' | tr '\n' ' ')" >&2
  exit 2
fi
target="$1"
seconds="$2"
build_dir="${MELDWERK_FUZZ_BUILD_DIR:-${MELDWERK_ASAN_BUILD_DIR:-build-asan}}"
jobs="${MELDWERK_FUZZ_JOBS:-$(nproc)}"

ensure_packages clang-14 libclang-rt-14-dev cmake ninja-build qt6-base-dev libpugixml-dev qt6-serialbus-dev \
  libgtest-dev ccache

if [ "$target" = all ]; then
  targets=($(cd fuzz && ls *.cpp | sed 's/\.cpp$//'))
else
  [ -f "fuzz/$target.cpp" ] || { echo "scripts/fuzz.sh: no fuzz target \"$target\" (fuzz/$target.cpp)" >&2; exit 2; }
  targets=("$target")
fi

configure_sanitizer_build "$build_dir"
cmake --build "$build_dir" -j "$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# One target's run, in the background: the fuzzer takes the place of the
# subshell, so stopping the job stops the fuzzer. Its output goes to its log.
fuzz_one() {
  local t="$1" work="$build_dir/corpus/$1" findings="$build_dir/findings/$1"
  mkdir -p "$work" "$findings"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$findings/")
  [ -f "fuzz/$t.dict" ] && args+=(-dict="fuzz/$t.dict")
  exec "$build_dir/fuzz/fuzz_$t" "${args[@]}" "$work" "fuzz/corpus/$t" > "$build_dir/fuzz_$t.log" 2>&1
}

declare -A running=()   # pid -> target
failed=""
# Waits for one run to end and reports it: its summary, or its finding.
reap() {
  local pid="" rc=0
  wait -n -p pid "${!running[@]}" || rc=$?
  [ -n "$pid" ] || { echo "scripts/fuzz.sh: lost track of the fuzz runs" >&2; exit 1; }
  local t="${running[$pid]}"
  unset "running[$pid]"
  if [ "$rc" -ne 0 ]; then
    tail -n 60 "$build_dir/fuzz_$t.log"
    echo "FUZZ FINDING in fuzz_$t: the input is saved as $(ls -t "$build_dir/findings/$t"/* 2>/dev/null | head -n 1)" >&2
    echo "Reproduce with: $build_dir/fuzz/fuzz_$t FILE   (full log: $build_dir/fuzz_$t.log)" >&2
    failed="$t"
    return
  fi
  # The summary: executions, coverage (edges), features, corpus.
  echo "== fuzz_$t done:"
  grep -E '^#[0-9]+.*DONE' "$build_dir/fuzz_$t.log" || grep -E '^#[0-9]+' "$build_dir/fuzz_$t.log" | tail -n 1
}

for t in "${targets[@]}"; do
  while [ "${#running[@]}" -ge "$jobs" ] && [ -z "$failed" ]; do reap; done
  [ -n "$failed" ] && break
  echo "== fuzz_$t for ${seconds} s (findings go to $build_dir/findings/$t/)"
  fuzz_one "$t" &
  running[$!]="$t"
done
while [ "${#running[@]}" -gt 0 ] && [ -z "$failed" ]; do reap; done
if [ -n "$failed" ]; then
  # A finding ends the run: the others stop where they are.
  kill "${!running[@]}" 2>/dev/null || true
  wait "${!running[@]}" 2>/dev/null || true
  exit 1
fi
