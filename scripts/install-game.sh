#!/usr/bin/env bash
# Installs a built package into the game folder C:\tallowmere\games\ (on this host
# tallowmere/games in the folder of drive C that scripts/drive-c.sh prints: by default
# ~/.local/share/snapduel/drive_c, or the home folder when it already holds the game
# folder) and makes its hand-over
# folder tobeconverted. Programs, plug-ins and default pictures and sounds are replaced;
# the player's hs.txt, name files, forkorbo.ini and .combo files are kept where they exist.
# Usage: install-game.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${SNAPDUEL_BUILD:-$root/build}}
game_folder="$(bash "$root/scripts/drive-c.sh")/tallowmere/games"
if ! output=$(cmake --install "$build" --prefix "$game_folder" 2>&1); then
  printf '%s\n' "$output" >&2
  exit 1
fi
mkdir -p "$game_folder/tobeconverted"
echo "Installed into $game_folder"
kept=$(printf '%s\n' "$output" | sed -n 's#^-- Kept: .*/##p' | tr '\n' ' ')
if [[ -n "$kept" ]]; then
  echo "Kept the player's own files: ${kept% }"
fi
