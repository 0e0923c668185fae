#!/usr/bin/env bash
# ThreadSanitizer over the converter: picmill, the format libraries, the converter's tests
# and the pixel blocks' tests built with clang under -fsanitize=thread into build-tsan/ (or
# $SNAPDUEL_TSAN_BUILD), then the tests run with several workers. A race report ends
# picmill with exit code 66 and fails the test that ran it, and fails a test program itself.
#
#   bash scripts/tsan-converter.sh [gtest filter]   (default: every test of the four)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tsan_build=${SNAPDUEL_TSAN_BUILD:-$root/build-tsan}
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=thread"
link="-fsanitize=thread"
CC=clang CXX=clang++ cmake -S "$root" -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DSNAPDUEL_BENCHMARKS=OFF "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$link" "-DCMAKE_SHARED_LINKER_FLAGS=$link" \
  "-DCMAKE_MODULE_LINKER_FLAGS=$link" >/dev/null
cmake --build "$tsan_build" -j "$(nproc)" --target picmill picmill_manual_page ConverterTests \
  ConverterBatchOutputTests ConverterJpegPngTests qbmp qgif qjpg qpcx qpng qppm qtga qtif qimg \
  formats_faulty_qbmp imaging_paged_png pixels_buffer_tests
# intercept_tls_get_addr=0: clang 14's ThreadSanitizer misreads the size of a thread-local
# block that a library loaded at run time (libjpeg, through qjpg) gets from the C library,
# and stops the program trying to map 248 TB of shadow for it.
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:intercept_tls_get_addr=0"
export PICMILL_WORKERS=3 SNAPDUEL_BIN=$tsan_build/bin
status=0
for tests in ConverterTests ConverterBatchOutputTests ConverterJpegPngTests pixels_buffer_tests; do
  "$tsan_build/bin/$tests" --gtest_brief=1 "--gtest_filter=${1:-*}" || status=1
done
exit $status
