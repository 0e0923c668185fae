#!/usr/bin/env bash
# Configures and builds the package into build/ (or $SNAPDUEL_BUILD).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SNAPDUEL_BUILD:-$root/build}
extra=()
[[ "${CI:-}" == "true" ]] && extra+=(-DSNAPDUEL_WERROR=ON)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
