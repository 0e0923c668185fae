#!/usr/bin/env bash
# The layer check on small trees: a tree in order passes; an include from a folder above,
# an include between neighbours, a library linking upwards and two libraries linking each
# other each fail with their own line. Tests may include from anywhere. The README lists
# the same layers.
set -euo pipefail
check=$(cd "$(dirname "$0")/.." && pwd)/check-layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

file() { mkdir -p "$(dirname "$tree/$1")"; printf '%s\n' "$2" > "$tree/$1"; }
expect() {  # expect <exit code> <text the output must hold, or "">
  local output code=0
  output=$(bash "$check" "$tree" 2>&1) || code=$?
  if [[ "$code" != "$1" || ( -n "$2" && "$output" != *"$2"* ) ]]; then
    echo "FAIL: wanted exit $1 and '$2', got exit $code:"; echo "$output"
    failures=$((failures + 1))
  fi
}

file host/CMakeLists.txt 'add_library(host STATIC files.cpp)'
file host/files.cpp '#include "host/host.h"'
file pixels/CMakeLists.txt 'add_library(image_buffers STATIC image_buffer.cpp)
target_link_libraries(image_buffers
  PUBLIC host)  # a command over two lines'
file pixels/image_buffer.cpp '#include "host/host.h"'
file colour/CMakeLists.txt 'add_library(colour STATIC quantize.cpp)
target_link_libraries(colour PUBLIC image_buffers)'
file colour/quantize.cpp '#include "pixels/image_buffer.h"'
file colour/tests/quantize_test.cpp '#include "imaging/film.h"'
expect 0 ""

file pixels/image_buffer.cpp '#include "colour/quantize.h"'
expect 1 'pixels/image_buffer.cpp includes "colour/quantize.h" from colour/, which is not below pixels/'
file pixels/image_buffer.cpp '#include "host/host.h"'

file foundation/CMakeLists.txt 'add_library(foundation STATIC gen_string.cpp)'
file foundation/gen_string.cpp '#include "test_support/files.h"'
expect 1 'foundation/gen_string.cpp includes "test_support/files.h" from test_support/, which is not below foundation/'
rm -r "$tree/foundation"

file pixels/CMakeLists.txt 'add_library(image_buffers STATIC image_buffer.cpp)
target_link_libraries(image_buffers PUBLIC host colour)'
expect 1 'libraries link each other: colour -> image_buffers -> colour'
expect 1 'image_buffers links colour of colour/, which is not below pixels/'

file pixels/CMakeLists.txt 'add_library(image_buffers STATIC image_buffer.cpp)'
file nowhere/CMakeLists.txt 'add_library(stray STATIC stray.cpp)'
expect 1 'nowhere/ is in no layer of the table'
rm -r "$tree/nowhere"
expect 0 ""

# The root README's layout table lists the same layers.
readme=$(dirname "$check")/../README.md
listed=$(sed -n 's/^| \([0-9]*\) | `\([a-z0-9_]*\)\/` |.*/\1 \2/p' "$readme" | sort)
if [[ "$listed" != "$(bash "$check" --table | sort)" ]]; then
  echo "FAIL: the README's layout table and the script's layers differ:"
  diff <(echo "$listed") <(bash "$check" --table | sort) || true
  failures=$((failures + 1))
fi

# The tree itself is in order.
output=$(bash "$check" 2>&1) || { echo "FAIL: the tree itself:"; echo "$output"; failures=$((failures + 1)); }

(( failures == 0 )) && echo "all cases passed"
exit $(( failures > 0 ))
