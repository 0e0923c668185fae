#!/usr/bin/env bash
# Installs what is missing, checks the folders' layers, builds, and runs every test: first in the plain build, then
# the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and the converter
# under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/check-layers.sh"
bash "$root/scripts/build.sh"
build=${SNAPDUEL_BUILD:-$root/build}
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600

# The sanitizer build: clang, every program, plug-in and test instrumented; any error
# report fails its test. Leak reports are suppressed only for leaks inside Qt, SDL and
# the system libraries under them (scripts/sanitizer-leaks.supp), never for ours.
# SNAPDUEL_SANITIZE=0 leaves it out.
if [[ "${SNAPDUEL_SANITIZE:-1}" == "0" ]]; then
  echo "SNAPDUEL_SANITIZE=0: the sanitizer runs are left out" >&2
  exit 0
fi
asan_build=${SNAPDUEL_ASAN_BUILD:-$root/build-asan}
flags="-O1 -gline-tables-only -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
link="-fsanitize=address,undefined"
CC=clang CXX=clang++ cmake -S "$root" -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DSNAPDUEL_BENCHMARKS=OFF "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$link" "-DCMAKE_SHARED_LINKER_FLAGS=$link" \
  "-DCMAKE_MODULE_LINKER_FLAGS=$link" >/dev/null
cmake --build "$asan_build" -j "$(nproc)"
cd "$asan_build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-leaks.supp:print_suppressions=0"
ctest --output-on-failure -j "$(nproc)" --timeout 1800

# ThreadSanitizer over the converter with several workers (scripts/tsan-converter.sh: its
# own clang build of picmill, the format libraries and the tests it runs).
# SNAPDUEL_TSAN=0 leaves it out.
if [[ "${SNAPDUEL_TSAN:-1}" == "0" ]]; then
  echo "SNAPDUEL_TSAN=0: the ThreadSanitizer run is left out" >&2
  exit 0
fi
bash "$root/scripts/tsan-converter.sh"
