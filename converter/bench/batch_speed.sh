#!/usr/bin/env bash
# The front-end's job at batch scale: picmill with the front-end's arguments (one worker per
# core, and on one core with PICMILL_ONE_CORE=1), ImageMagick's mogrify on the same job (and
# GraphicsMagick's `gm mogrify` and libvips' vipsthumbnail where they are installed), and the
# floor (decoding the same files in one process, on one core), in one hyperfine run per
# corpus, so that the ratios to the floor come from one run; then the peak memory of each.
#
#   bash converter/bench/batch_speed.sh [build folder] [work folder]
#
# BENCH_CORPORA picks corpora (default "large-jpeg small-jpeg large-png"), BENCH_RUNS the
# runs of each command (default 5).
#
# The corpus is made once by ImageMagick from fixed seeds: 20 photo-like JPEGs and PNGs of
# 4000 x 3000 and 200 JPEGs of 640 x 480.
#
# The corpus "folder-size" times the cost a picture pays for the size of its destination
# folder: 200 and 20,000 copies of one 8 x 8 PNG converted into an empty folder (new
# names, no -ov), on one core and on the workers; it prints the time per picture of each.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
work=${2:-/tmp/snapduel-batch-speed}
bin=$build/bin
command -v hyperfine >/dev/null || { apt-get install -y -qq hyperfine >/dev/null; }
[[ -x $bin/picmill && -x $bin/decode_floor ]] || { echo "build picmill, the plug-ins and decode_floor first" >&2; exit 1; }

make_corpus() {  # name count width height format
  local folder=$work/corpus/$1
  [[ -f $folder/.done ]] && return
  rm -rf "$folder"
  mkdir -p "$folder"
  convert -seed 7 -size "$3x$4" plasma:fractal -blur 0x1 "$work/base-$1.png"
  for ((i = 0; i < $2; i++)); do
    convert "$work/base-$1.png" -roll "+$((i * 37))+$((i * 53))" -modulate 100,$((80 + i % 40)) \
      -quality 90 "$folder/photo$i.$5"
  done
  rm "$work/base-$1.png"
  touch "$folder/.done"
}

for corpus in ${BENCH_CORPORA:-large-jpeg small-jpeg large-png}; do
  case $corpus in
    large-jpeg) make_corpus large-jpeg 20 4000 3000 jpg ;;
    small-jpeg) make_corpus small-jpeg 200 640 480 jpg ;;
    large-png) make_corpus large-png 20 4000 3000 png ;;
  esac
done

make_tiny_corpus() {  # name count
  local folder=$work/corpus/$1
  [[ -f $folder/.done ]] && return
  rm -rf "$folder"
  mkdir -p "$folder"
  convert -seed 7 -size 8x8 plasma:fractal "$folder/tiny0.png"
  python3 -c 'import shutil, sys
for i in range(1, int(sys.argv[2])): shutil.copyfile(sys.argv[1] + "/tiny0.png", f"{sys.argv[1]}/tiny{i}.png")' "$folder" "$2"
  touch "$folder/.done"
}

# Time per picture into an empty folder, for a small and a large folder.
folder_size() {
  local out=$TALLOWMERE_DRIVE_C/out-names
  for count in 200 20000; do
    make_tiny_corpus "tiny-$count" "$count"
    local call="$bin/picmill 's=$work/corpus/tiny-$count/*.png' 'd=C:\\out-names' -cd16565 -nodlg"
    hyperfine --style basic --runs "${BENCH_RUNS:-5}" --prepare "rm -rf $out && mkdir -p $out" \
      --export-json "$work/tiny-$count.json" -n one-core "PICMILL_ONE_CORE=1 $call" -n workers "$call" >/dev/null
    python3 - "$work/tiny-$count.json" "$count" <<'PY'
import json, sys
count = int(sys.argv[2])
for r in json.load(open(sys.argv[1]))["results"]:
    print(f"  {count:6} pictures {r['command']:9} median {r['median']:8.3f} s   {r['median'] / count * 1000:6.3f} ms a picture")
PY
  done
}

export TALLOWMERE_DRIVE_C=$work/drive
mkdir -p "$TALLOWMERE_DRIVE_C/out-picmill" "$TALLOWMERE_DRIVE_C/out-mogrify"
for corpus in ${BENCH_CORPORA:-large-jpeg small-jpeg large-png}; do
  if [[ $corpus == folder-size ]]; then
    echo "== folder size"
    folder_size
    continue
  fi
  source_folder=$work/corpus/$corpus
  echo "== $corpus"
  picmill_call="$bin/picmill 's=$source_folder/*.*' 'd=C:\\out-picmill' -ov -cd16565 -w128 -h128 -nodlg -bc0"
  one_core_call="PICMILL_ONE_CORE=1 $picmill_call"
  floor_call="$bin/decode_floor $source_folder/*.*"
  mogrify_call="mogrify -path $TALLOWMERE_DRIVE_C/out-mogrify -resize '128x128!' -define bmp:subtype=RGB565 -format bmp $source_folder/*.*"
  peers=(-n mogrify "$mogrify_call")
  command -v gm >/dev/null && peers+=(-n gm-mogrify "cd $source_folder && gm mogrify -output-directory $TALLOWMERE_DRIVE_C/out-mogrify -resize '128x128!' -format bmp *.*")
  command -v vipsthumbnail >/dev/null && peers+=(-n vipsthumbnail "vipsthumbnail -s '128x128!' -o $TALLOWMERE_DRIVE_C/out-mogrify/%s.bmp $source_folder/*.*")
  # Both resize modes in one run, so that every ratio is to the same floor.
  hyperfine --style basic --warmup 1 --runs "${BENCH_RUNS:-5}" --export-json "$work/$corpus.json" \
    -n floor "$floor_call" -n picmill-1core "$one_core_call" -n picmill "$picmill_call" \
    -n picmill-1core-sm1 "$one_core_call -sm1" -n picmill-sm1 "$picmill_call -sm1" \
    "${peers[@]}" >/dev/null
  python3 - "$work/$corpus.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
floor = results["floor"]["median"]
for name in results:
    median = results[name]["median"]
    print(f"  {name:17} median {median:7.3f} s   {median / floor:5.2f} x floor")
PY
  for name in picmill-1core picmill picmill-1core-sm1 picmill-sm1 floor; do
    case $name in
      picmill-1core) call=$one_core_call ;;
      picmill) call=$picmill_call ;;
      picmill-1core-sm1) call="$one_core_call -sm1" ;;
      picmill-sm1) call="$picmill_call -sm1" ;;
      *) call=$floor_call ;;
    esac
    /usr/bin/time -o "$work/time.txt" -v bash -c "$call" >/dev/null 2>&1
    peak=$(awk '/Maximum resident/ {print $6}' "$work/time.txt")
    echo "  $name peak memory $((peak / 1024)) MiB"
  done
done
