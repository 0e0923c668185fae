#!/usr/bin/env bash
# Installing twice into one game folder replaces the package's own files and keeps the
# player's: the high scores, the name files, the chosen and the saved combinations.
set -euo pipefail
build=$1
game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT

cmake --install "$build" --prefix "$game" >/dev/null
for name in hs.txt hatefile namefile forkorbo.ini dozadaruz_odavizov.combo firing.bmp; do
  [[ -f "$game/$name" ]] || { echo "not installed: $name"; exit 1; }
done
cmp -s "$build/assets/hs.txt" "$game/hs.txt" || { echo "hs.txt is not the default"; exit 1; }

printf '%-60s%-60s' 99999 Me 20000 You > "$game/hs.txt"
printf 'C:\\pics\\cat.bmp' > "$game/hatefile"
printf 'mine.combo\r\n' > "$game/forkorbo.ini"
printf 'x\r\n' > "$game/mine.combo"
printf 'changed' > "$game/dozadaruz_odavizov.combo"
printf 'broken' > "$game/firing.bmp"
rm "$game/namefile"
kept=$(cat "$game/hs.txt" "$game/hatefile" "$game/forkorbo.ini" "$game/mine.combo" "$game/dozadaruz_odavizov.combo")

cmake --install "$build" --prefix "$game" >/dev/null

after=$(cat "$game/hs.txt" "$game/hatefile" "$game/forkorbo.ini" "$game/mine.combo" "$game/dozadaruz_odavizov.combo")
[[ "$after" == "$kept" ]] || { echo "the player's files changed"; exit 1; }
cmp -s "$build/assets/firing.bmp" "$game/firing.bmp" || { echo "firing.bmp was not replaced"; exit 1; }
cmp -s "$build/assets/namefile" "$game/namefile" || { echo "a missing name file was not installed"; exit 1; }
echo "install twice: player's files kept, package files replaced"
