#!/usr/bin/env bash
# Runs every libFuzzer target for a given time each and prints, per target, the
# executions, the coverage and the findings.
#
#   bash scripts/fuzz.sh [seconds per target, default 60] [target name filter]
#
# Builds the targets with clang in build-fuzz/ (or $SNAPDUEL_FUZZ_BUILD), every library
# instrumented for coverage, AddressSanitizer and UndefinedBehaviorSanitizer. Each target
# starts from its corpus in the source tree (the seeds and earlier findings) and keeps
# what it learns in build-fuzz/corpus/<target>/; inputs that fail in this run land in
# build-fuzz/findings/<target>/. Limits as the campaigns use them: -rss_limit_mb=256,
# -timeout=1 (GEM IMG: see limits below). $FUZZ_JOBS targets run side by side (default 1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
filter=${2:-}
build=${SNAPDUEL_FUZZ_BUILD:-$root/build-fuzz}
jobs=${FUZZ_JOBS:-1}
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"

bash "$root/scripts/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DSNAPDUEL_FUZZERS=ON -DSNAPDUEL_BENCHMARKS=OFF \
  "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
  "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined" \
  "-DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null

# The fuzz targets: the plug-ins' (qimg_fuzz_<format>, q<format>_fuzz) and the
# subsystems' (<subsystem>_fuzz_<door>), not their replay programs.
mapfile -t targets < <(ninja -C "$build" -t targets all | sed -n 's/^\([a-z0-9_]*\): phony$/\1/p' |
                       grep -E '^(q[a-z]+_fuzz(_[a-z_]+)?|[a-z]+_fuzz_[a-z_]+)$' |
                       grep -v -e '_replay$' -e '_readers$' | grep -e "$filter" | sort -u || true)
[[ ${#targets[@]} -gt 0 ]] || { echo "no fuzz target matches '$filter'" >&2; exit 1; }
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null

# Seeds of the format libraries: a small picture written in each format by ImageMagick
# and netpbm (made once; a writer that is missing is passed over).
seeds="$build/seeds"
if [[ ! -d "$seeds" ]]; then
  mkdir -p "$seeds"/{qgif,qjpg,qpng,qtif,qppm,qpcx,qtga,sun,sgi,xbm,xpm,iff,gem}
  (
    cd "$seeds"
    convert rose: -resize 24x16 rose.ppm
    convert rose.ppm -colors 16 qgif/a.gif; convert rose.ppm qjpg/a.jpg
    convert rose.ppm qpng/a.png; convert rose.ppm -alpha on qpng/b.png
    convert rose.ppm qtif/a.tif; convert rose.ppm -compress lzw qtif/b.tif
    convert rose.ppm -depth 32 -define quantum:format=floating-point qtif/c.tif
    tiffcp -c lzw:3 qtif/c.tif qtif/d.tif
    cp rose.ppm qppm/a.ppm; convert rose.ppm qppm/b.pgm; convert rose.ppm -monochrome qppm/c.pbm
    pamtopam rose.ppm > qppm/d.pam; convert rose.ppm -alpha on PAM:qppm/e.pam
    convert rose.ppm qpcx/a.pcx; convert rose.ppm -colors 16 qpcx/b.pcx
    convert rose.ppm qtga/a.tga; convert rose.ppm -compress rle qtga/b.tga
    pnmtorast rose.ppm > sun/a.ras; pnmtorast -rle rose.ppm > sun/b.ras
    pnmtosgi rose.ppm > sgi/a.rgb; pnmtosgi -verbatim rose.ppm > sgi/b.rgb
    ppmtopgm rose.ppm | pgmtopbm > rose.pbm; pbmtoxbm rose.pbm > xbm/a.xbm
    ppmquant 16 rose.ppm 2>/dev/null | ppmtoxpm > xpm/a.xpm
    ppmtoilbm rose.ppm > iff/a.iff; ppmtoilbm -compress rose.ppm > iff/b.iff
    pbmtogem rose.pbm > gem/a.img
  ) 2>/dev/null || true
fi
# BMP seeds (plain, run-length, 16 colours) and one as a clipboard file: the bitmap
# without its 14-byte file header behind one format entry of 89 bytes.
if [[ ! -d "$seeds/qbmp" ]]; then
  mkdir -p "$seeds/qbmp"
  (
    cd "$seeds"
    convert rose: -resize 24x16 qbmp/a.bmp
    convert rose: -resize 24x16 -colors 200 -compress rle BMP3:qbmp/b.bmp
    convert rose: -resize 24x16 -colors 16 BMP3:qbmp/c.bmp
    python3 - qbmp/a.bmp qbmp/d.clp <<'PY'
import struct, sys
dib = open(sys.argv[1], "rb").read()[14:]
header = struct.pack("<HHHII", 0xC350, 1, 8, len(dib), 4 + 89)
open(sys.argv[2], "wb").write(header.ljust(4 + 89, b"\0") + dib)
PY
  ) 2>/dev/null || true
fi

# The corpus folders of a target: the seeds and earlier findings in the source tree
# (beside the fuzz sources, or the findings folder of a format library's tests) and
# the pictures made above.
source_corpus() {
  local target=$1
  case $target in
    qimg_fuzz_*) local format=${target#qimg_fuzz_}
                 echo "$root/plugins/qimg/tests/corpus/$format"; echo "$seeds/$format" ;;
    q*_fuzz) local library=${target%_fuzz}
             echo "$root/plugins/$library/fuzz/regressions"; echo "$seeds/$library" ;;
    *) local subsystem=${target%%_fuzz_*} door=${target#*_fuzz_}
       echo "$root/$subsystem/fuzz/corpus/$door" ;;
  esac
}

dictionary() {
  local subsystem=${1%%_fuzz_*} door=${1#*_fuzz_}
  [[ -f "$root/$subsystem/fuzz/$door.dict" ]] && echo "-dict=$root/$subsystem/fuzz/$door.dict"
  return 0
}

# The memory and time limits of a target's runs. A GEM IMG file repeats a line of
# pattern runs (85 bytes a byte) up to 255 times, so an input of a few hundred bytes
# honestly describes a page up to the 1 GiB page limit, which takes more than 256 MB
# and a second to fill; its target gets room for such pages.
limits() {
  case $1 in
    qimg_fuzz_gem) echo "-rss_limit_mb=2048 -timeout=10" ;;
    *) echo "-rss_limit_mb=256 -timeout=1" ;;
  esac
}

run_target() {
  local target=$1 work="$build/corpus/$1" findings="$build/findings/$1/" log="$build/logs/$1.log"
  rm -rf "$findings"  # this run's findings only
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  local folders=() corpus
  while read -r corpus; do
    [[ -d "$corpus" ]] && folders+=("$corpus")
  done < <(source_corpus "$target")
  # shellcheck disable=SC2046
  (cd "$build" && "$build/bin/$target" -max_total_time="$seconds" $(limits "$target") \
      -print_final_stats=1 -artifact_prefix="$findings" $(dictionary "$target") \
      "$work" "${folders[@]}" >"$log" 2>&1) || true
}

# AddressSanitizer's quarantine of freed memory would count against the memory limit.
export ASAN_OPTIONS=quarantine_size_mb=16
export -f run_target source_corpus dictionary limits
export root build seconds seeds
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {}

printf '%-34s %8s %10s %12s %8s %9s\n' target seconds exec/s executions coverage findings
for target in "${targets[@]}"; do
  log="$build/logs/$target.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$( (grep -o 'cov: [0-9]*' "$log" || true) | tail -1 | cut -d' ' -f2)
  found=$(find "$build/findings/$target" -type f | wc -l)
  printf '%-34s %8s %10s %12s %8s %9s\n' "$target" "$seconds" "${rate:--}" "${runs:--}" "${cov:--}" "$found"
done
