#!/usr/bin/env bash
# Configures and builds the package into build/ (or $SNAPDUEL_BUILD): everything, or with
# --shipped only what the package ships (no tests, no benchmarks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SNAPDUEL_BUILD:-$root/build}
extra=()
[[ "${CI:-}" == "true" ]] && extra+=(-DSNAPDUEL_WERROR=ON)
# The code model (CMake's file API) tells which targets are the package's own.
mkdir -p "$build/.cmake/api/v1/query"
touch "$build/.cmake/api/v1/query/codemodel-v2"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
if [[ "${1:-}" == "--shipped" ]]; then
  mapfile -t targets < <(cmake -DBUILD="$build" -P "$root/scripts/shipped-targets.cmake")
  cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
else
  cmake --build "$build" -j "$(nproc)"
fi
