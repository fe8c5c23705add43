#!/usr/bin/env bash
# Builds everything and runs every test, in stages, each in its own build
# folder (so a second run rebuilds only what changed):
#   build          the unit and scenario tests (CTest), the desktop smoke test under Xvfb
#   build-asan     the unit and scenario tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   build-release  the Release build, warnings as errors: its tests, and the benchmarks once, briefly
#   build-fuzz     the save reader's libFuzzer target (clang, ASan, UBSan), run briefly
#   build-web      the web build and its browser test
# VELITH_JOBS sets the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh all

jobs="${VELITH_JOBS:-$(nproc 2>/dev/null || echo 4)}"
started=$SECONDS
stage_started=$SECONDS
stage() {
  echo
  echo "=== $* (after $((SECONDS - started)) s)"
  stage_started=$SECONDS
}
stage_done() { echo "=== stage done in $((SECONDS - stage_started)) s"; }

stage "Tests"
cmake -S . -B build -DVELITH_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
bash scripts/smoke-desktop.sh build
stage_done

stage "Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DVELITH_SANITIZE=ON -DVELITH_WERROR=ON -DVELITH_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"
stage_done

stage "Release build, warnings as errors"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVELITH_WERROR=ON
cmake --build build-release -j"$jobs"
ctest --test-dir build-release --output-on-failure -j"$jobs"
# The benchmarks run once, briefly, so they keep building and running; their
# figures are printed for the log and never judged here.
build-release/bench/velith_bench --benchmark_min_time=0.01
stage_done

stage "Fuzzing the save reader briefly"
# A long run is a measurement (README: a million inputs); CI keeps the target
# building and runs it over the seed corpus and a few thousand new inputs.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DVELITH_FUZZ=ON -DVELITH_WERROR=ON -DVELITH_BUILD_TESTS=OFF \
  -DVELITH_BUILD_BENCH=OFF
cmake --build build-fuzz -j"$jobs" --target velith_fuzz_progress_reader
fuzz_work="$(mktemp -d)"
build-fuzz/fuzz/velith_fuzz_progress_reader -runs=20000 -max_len=16384 "$fuzz_work" fuzz/corpus
rm -rf "$fuzz_work"
stage_done

stage "Web build and browser test"
bash scripts/test-web.sh build-web
stage_done

echo
echo "All tests passed in $((SECONDS - started)) s."
