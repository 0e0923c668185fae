#!/usr/bin/env bash
# Installs what is missing, builds, installs the package into the game folder and
# starts its main program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
build=${SNAPDUEL_BUILD:-$root/build}
drive_c=${TALLOWMERE_DRIVE_C:-$HOME}
game_folder="$drive_c/tallowmere/games"
cmake --install "$build" --prefix "$game_folder" >/dev/null
echo "Installed into $game_folder"
cd "$game_folder"
exec ./picmill -?
