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
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display is available (neither DISPLAY nor WAYLAND_DISPLAY is set), so Snapduel," >&2
  echo "which opens windows, is not started. From a desktop session, start it with:" >&2
  echo "  cd \"$game_folder\" && ./Snapduel" >&2
  exit 1
fi
exec ./Snapduel
