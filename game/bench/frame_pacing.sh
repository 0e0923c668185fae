#!/usr/bin/env bash
# Times KORBO at its own pace (no KORBO_NO_WAIT) headless: two runs of the default game
# with fire held, one of FIRST frames and one of LAST frames. The difference between the
# two takes the start-up and the title out, so the figures are those of play:
#   frame period  = extra wall time / extra frames   (at least 30 ms)
#   processor     = extra processor time (user + system) / extra wall time
# Usage: frame_pacing.sh <build folder> [FIRST] [LAST]
set -euo pipefail
build=${1:?usage: frame_pacing.sh <build folder> [first frames] [last frames]}
first=${2:-100}
last=${3:-700}
build=$(cd "$build" && pwd)
korbo=$build/bin/KORBO
assets=$build/assets
[[ -x $korbo && -d $assets ]] || { echo "build KORBO and assets first" >&2; exit 1; }

drive=$(mktemp -d)
trap 'rm -rf "$drive"' EXIT
mkdir -p "$drive/tallowmere/games" "$drive/work"
cp "$assets"/* "$drive/tallowmere/games/"
cp "$assets"/{fire,thrust,explosions}.wav "$drive/work/"
echo "1-100000 key=0x39" > "$drive/script.txt"

# Prints "<wall seconds> <processor seconds>" of one run of n frames.
run() {
  (cd "$drive/work" &&
   TALLOWMERE_DRIVE_C=$drive SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KORBO_SEED=1 \
   KORBO_INPUT=$drive/script.txt KORBO_FRAMES=$1 \
   /usr/bin/time -f '%e %U %S' -o "$drive/time.txt" "$korbo")
  awk '{ printf "%s %.3f\n", $1, $2 + $3 }' "$drive/time.txt"
}

read -r wall_first cpu_first < <(run "$first")
read -r wall_last cpu_last < <(run "$last")
awk -v frames=$((last - first)) -v w1="$wall_first" -v c1="$cpu_first" \
    -v w2="$wall_last" -v c2="$cpu_last" 'BEGIN {
  printf "%d frames: %.2f s, processor %.2f s\n", frames, w2 - w1, c2 - c1
  printf "frame period %.2f ms, processor share %.1f %% of one core\n",
         1000 * (w2 - w1) / frames, 100 * (c2 - c1) / (w2 - w1)
}'
