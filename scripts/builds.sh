# Sourced by the scripts in this folder: how each build tree is configured, in
# one place, so that the tests, the fuzzing and the package see the same trees.

# The default build (the program, the tests, the benchmarks).
configure_default_build() {
  local dir="$1"
  [ -f "$dir/CMakeCache.txt" ] && return 0
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
}

# The sanitizer build: clang, ASan and UBSan (any finding ends the process),
# -O1 with debug information. The same tree holds the whole test suite and the
# libFuzzer targets: every object is also instrumented for coverage
# (-fsanitize=fuzzer-no-link), which the tests ignore, so the sources are
# compiled once for both.
configure_sanitizer_build() {
  local dir="$1"
  [ -f "$dir/CMakeCache.txt" ] && return 0
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DCMAKE_CXX_COMPILER=clang++-14 \
    -DMELDWERK_SANITIZE=ON -DMELDWERK_FUZZ=ON -DMELDWERK_BUILD_BENCH=OFF
}
