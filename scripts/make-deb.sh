#!/usr/bin/env bash
# Builds what the package ships into build/ (or $SNAPDUEL_BUILD, or the folder given) and
# makes the Debian package snapduel_<version>_amd64.deb in it with CPack. Prints the
# package's path on the last line.
# Usage: make-deb.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-${SNAPDUEL_BUILD:-$root/build}}")
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  SNAPDUEL_BUILD=$build bash "$root/scripts/build.sh" --shipped
else
  mapfile -t targets < <(cmake -DBUILD="$build" -P "$root/scripts/shipped-targets.cmake")
  cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
fi
cd "$build"
rm -f snapduel_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
ls "$build"/snapduel_*_*.deb
