#!/usr/bin/env bash
# The first command: installs the Debian packages that are missing, builds what the
# package ships, installs it into the game folder (keeping the player's own files) and
# starts Snapduel. The compiler's output goes to a log file; this prints a few lines.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SNAPDUEL_BUILD:-$root/build}
game_folder="$(bash "$root/scripts/drive-c.sh")/tallowmere/games"
log="$build/play.log"
started=$SECONDS

failed() {
  echo "play.sh: $1 failed. The last lines of its output:" >&2
  tail -n 15 "$log" >&2
  echo "The whole output is in $log" >&2
  exit 1
}

echo "1/4 Debian packages"
bash "$root/scripts/install-deps.sh"

mkdir -p "$build"
: > "$log"
echo "2/4 Building the programs, plug-ins and default pictures and sounds (log: $log)"
# Ninja numbers its steps [done/total]; a line for each quarter is enough.
shown=0
while IFS= read -r line; do
  printf '%s\n' "$line" >> "$log"
  if [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
    percent=$(( BASH_REMATCH[1] * 100 / BASH_REMATCH[2] ))
    if (( percent >= shown + 25 )); then
      shown=$(( percent / 25 * 25 ))
      echo "    $shown% of ${BASH_REMATCH[2]} steps ($(( SECONDS - started )) s)"
    fi
  fi
done < <(bash "$root/scripts/build.sh" --shipped 2>&1; echo "build.sh exit $?")
grep -q '^build.sh exit 0$' "$log" || failed "The build"
(( shown == 0 )) && echo "    up to date"

echo "3/4 Installing"
bash "$root/scripts/install-game.sh" "$build" 2>> "$log" || failed "Installing into $game_folder"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  drive=""
  [[ -n "${TALLOWMERE_DRIVE_C:-}" ]] && drive="TALLOWMERE_DRIVE_C=$(printf '%q' "$TALLOWMERE_DRIVE_C") "
  cat >&2 <<TEXT
4/4 No display is available (neither DISPLAY nor WAYLAND_DISPLAY is set), so Snapduel,
    which opens windows, is not started. The package is ready in $game_folder:
    - on a desktop:        cd "$game_folder" && ${drive}./Snapduel
    - on a virtual display (Debian package xvfb; the windows are not seen):
                           cd "$game_folder" && ${drive}xvfb-run -a ./Snapduel
    - the game alone, headless, 300 frames written as pictures into /tmp/frames:
                           mkdir -p /tmp/frames && cd "$game_folder" && \\
                           ${drive}SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KORBO_FRAMES=300 \\
                           KORBO_DUMP_DIR=/tmp/frames KORBO_DUMP_FRAMES=0,100,200,300 ./KORBO
      (README.md, "Running KORBO headless", has the scripted input and the other settings)
TEXT
  exit 1
fi
echo "4/4 Starting Snapduel ($(( SECONDS - started )) s since the start)"
cd "$game_folder"
exec ./Snapduel
