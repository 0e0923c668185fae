#!/usr/bin/env bash
# Prints the host folder of drive C, by the host layer's rule: $TALLOWMERE_DRIVE_C; unset,
# the home folder when it already holds tallowmere/games (in any case), else
# $XDG_DATA_HOME/snapduel/drive_c (~/.local/share/snapduel/drive_c).
set -euo pipefail
if [[ -n "${TALLOWMERE_DRIVE_C:-}" ]]; then
  printf '%s\n' "$TALLOWMERE_DRIVE_C"
  exit 0
fi
home=${HOME:-}
if [[ -n "$home" ]] && find -L "$home" -mindepth 2 -maxdepth 2 -type d -ipath '*/tallowmere/games' \
     -print -quit 2>/dev/null | grep -q .; then
  printf '%s\n' "$home"
  exit 0
fi
data_home=${XDG_DATA_HOME:-}
if [[ "$data_home" != /* ]]; then
  [[ -z "$home" ]] && { echo "drive-c.sh: neither HOME nor XDG_DATA_HOME names a folder" >&2; exit 1; }
  data_home=$home/.local/share
fi
printf '%s\n' "$data_home/snapduel/drive_c"
