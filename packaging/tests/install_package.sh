#!/usr/bin/env bash
# The Debian package as users meet it: made from the build, installed with apt-get, the
# front-end started headless by a new user with an empty home (the game folder appears),
# picmill from /usr/bin on a picture, korbo headless for some frames, a second user, a
# home that cannot be written, a game folder an install from source left; then the
# package removed: the users' game folders stay, the package's files go.
# Needs root (it installs into this machine) and skips otherwise.
# Usage: install_package.sh <build folder>
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)

skip() { echo "SKIPPED: $1"; exit 77; }
[[ $(id -u) == 0 ]] || skip "installing a package into this machine needs root"
grep -q '^CMAKE_CXX_FLAGS:STRING=.*-fsanitize' "$build/CMakeCache.txt" &&
  skip "the package is made from the plain build, not from the sanitizer build"
for tool in apt-get dpkg-shlibdeps setpriv identify; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps.sh installs it)"
done
installed() { [[ "$(dpkg-query -W -f='${Status}' snapduel 2>/dev/null || true)" == "install ok installed" ]]; }
installed && skip "a package snapduel is installed on this machine already; it is left alone"

failures=0
fail() { echo "FAILED: $1"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }

work=$(mktemp -d /tmp/snapduel-deb-test.XXXXXX)
chmod 755 "$work"
we_installed=0
cleanup() {
  if (( we_installed )) && installed; then apt-get remove -y -qq --purge snapduel >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# ---- the package ----------------------------------------------------------------------
deb=$(bash "$root/scripts/make-deb.sh" "$build" | tail -n 1)
echo "package: $deb"
check "the package is named snapduel_<version>_amd64.deb" [ -f "$deb" ]
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
check "Depends names the shared libraries' packages" grep -q 'libsdl2' <<<"$depends"
if command -v lintian >/dev/null; then
  lintian_exit=0
  lintian --fail-on error "$deb" > "$work/lintian.txt" 2>&1 || lintian_exit=$?
  cat "$work/lintian.txt"
  check "lintian finds no errors" [ "$lintian_exit" -eq 0 ]
else
  echo "lintian is not installed: the package is not checked by it"
fi
cp "$deb" "$work/"
export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y -qq --no-install-recommends "$work/$(basename "$deb")" > "$work/apt.txt" 2>&1; then
  cat "$work/apt.txt"
  fail "apt-get installs the package"
  exit 1
fi
we_installed=1
check "apt-get installed the package" installed
for path in /usr/bin/snapduel /usr/bin/korbo /usr/bin/picmill /usr/lib/snapduel/KORBO /usr/lib/snapduel/qjpg.so \
            /usr/lib/snapduel/skarn.bmp /usr/share/applications/snapduel.desktop \
            /usr/share/icons/hicolor/64x64/apps/snapduel.png /usr/share/man/man1/picmill.1.gz \
            /usr/share/doc/snapduel/copyright; do
  check "the package installed $path" [ -e "$path" ]
done

# ---- users ------------------------------------------------------------------------------
# Unix users without an account entry, each with a home of its own below the work folder.
next_uid=$(( 61000 + $$ % 3000 ))
new_user() {  # <name>: prints the uid; the home is $work/<name>, empty, the user's own
  while getent passwd "$next_uid" >/dev/null || getent group "$next_uid" >/dev/null; do next_uid=$((next_uid + 1)); done
  mkdir -p "$work/$1" "$work/runtime-$next_uid"
  chown "$next_uid:$next_uid" "$work/$1" "$work/runtime-$next_uid"
  chmod 700 "$work/$1" "$work/runtime-$next_uid"
  echo "$next_uid"
  next_uid=$((next_uid + 1))
}
run_as() {  # <uid> <home> <command...>
  local uid=$1 home=$2
  shift 2
  (cd "$home" 2>/dev/null || cd /; setpriv --reuid="$uid" --regid="$uid" --clear-groups \
     env -i HOME="$home" XDG_RUNTIME_DIR="$work/runtime-$uid" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "$@")
}
headless_game=(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy KORBO_NO_WAIT=1 KORBO_SEED=1)
xdg_games=.local/share/snapduel/drive_c/tallowmere/games

# A new user starts the front-end: the game folder appears in the user's data folder.
anna=$(new_user anna)
home=$work/anna
games=$home/$xdg_games
run_as "$anna" "$home" QT_QPA_PLATFORM=offscreen snapduel > "$work/anna-snapduel.txt" 2>&1 &
front_end=$!
for _ in $(seq 100); do [[ -f "$games/package-files.txt" ]] && break; sleep 0.2; done
sleep 3
check "the front-end is still running after the game folder was made" kill -0 "$front_end"
# The front-end runs as a grandchild of the job started here: end every process of the user.
kill "$front_end" 2>/dev/null || true
pkill -u "$anna" 2>/dev/null || true
wait "$front_end" 2>/dev/null || true
cat "$work/anna-snapduel.txt"
check "snapduel says where it made the game folder" grep -qF "made the game folder $games" "$work/anna-snapduel.txt"
for name in KORBO Snapduel picmill rp qjpg.so qimg.so picmill.1 skarn.bmp fire.wav hs.txt namefile \
            forkorbo.ini dozadaruz_odavizov.combo tamsel.ico; do
  check "the game folder holds $name" [ -f "$games/$name" ]
done
check "the game folder holds tobeconverted" [ -d "$games/tobeconverted" ]
check "the game folder is the user's" [ "$(stat -c %u "$games/KORBO")" = "$anna" ]
check "nothing of the package at the top of the home" [ ! -e "$home/tallowmere" ]
check "no menu group of setup's own" [ ! -e "$home/.local/share/applications/Tallowmere" ]

# picmill from /usr/bin on a picture nobody here made, into a folder of the user's.
picture=$(find /usr/share/doc /usr/share/icons /usr/share/pixmaps -name '*.png' -size +2k -print -quit 2>/dev/null || true)
cp "$picture" "$home/a photo; \$(id).png"
chown "$anna" "$home/a photo; \$(id).png"
run_as "$anna" "$home" picmill "s=$home/a photo; \$(id).png" "d=$home/converted" -w128 -h128 > "$work/picmill.txt" 2>&1 ||
  { cat "$work/picmill.txt"; fail "picmill converts $picture"; }
check "picmill wrote a 128x128 BMP from $picture" \
  [ "$(identify -format '%wx%h' "bmp:$home/converted/a photo; \$(id).bmp" 2>/dev/null)" = "128x128" ]

# korbo headless: the game runs in the game folder and shows frames.
mkdir "$home/frames" && chown "$anna" "$home/frames"
korbo_exit=0
run_as "$anna" "$home" "${headless_game[@]}" KORBO_FRAMES=120 KORBO_DUMP_DIR="$home/frames" KORBO_DUMP_FRAMES=120 \
  korbo > "$work/anna-korbo.txt" 2>&1 || korbo_exit=$?
check "korbo plays 120 frames and ends with 0" [ "$korbo_exit" -eq 0 ]
check "korbo showed frame 120" [ -f "$home/frames/frame_0120.bmp" ]
check "frame 120 is not black" [ "$(identify -format '%[fx:maxima>0]' "$home/frames/frame_0120.bmp")" = 1 ]
check "korbo wrote its log in the game folder" [ -f "$games/debugfile.txt" ]
echo "mine: 99999" > "$games/hs.txt"
anna_files=$(cd "$games" && sha256sum hs.txt namefile forkorbo.ini || true)

# A second user on the same machine gets a game folder of its own; the first one's stays.
bert=$(new_user bert)
run_as "$bert" "$work/bert" "${headless_game[@]}" KORBO_FRAMES=30 korbo > "$work/bert-korbo.txt" 2>&1 ||
  { cat "$work/bert-korbo.txt"; fail "korbo runs for a second user"; }
check "the second user's game folder" [ -f "$work/bert/$xdg_games/KORBO" ]
check "the first user's files are untouched" [ "$(cd "$games" && sha256sum hs.txt namefile forkorbo.ini)" = "$anna_files" ]

# A home that cannot be written: a clear message naming the folder, nothing made.
carla=$(new_user carla)
chown root:root "$work/carla"
chmod 755 "$work/carla"
if run_as "$carla" "$work/carla" snapduel > "$work/carla.txt" 2>&1; then fail "snapduel ends with 1 when no game folder can be made"; fi
cat "$work/carla.txt"
check "the message names the game folder and the reason" \
  grep -qF "the game folder $work/carla/$xdg_games cannot be made: Permission denied" "$work/carla.txt"
check "the message says where drive C is" grep -qF "TALLOWMERE_DRIVE_C" "$work/carla.txt"

# A game folder an install from source left in the home: it stays in use; the programs are
# brought up to date, the player's files kept.
dora=$(new_user dora)
old=$work/dora/tallowmere/games
mkdir -p "$old/tobeconverted"
printf 'old program' > "$old/KORBO"
printf 'Dora' > "$old/namefile"
printf 'mine' > "$old/hs.txt"
printf 'C:\\tallowmere\\games\\cat.bmp\n' > "$old/duel.combo"
printf 'my picture' > "$old/cat.bmp"
chown -R "$dora:$dora" "$work/dora"
dora_files=$(cd "$old" && sha256sum namefile hs.txt duel.combo cat.bmp || true)
run_as "$dora" "$work/dora" "${headless_game[@]}" KORBO_FRAMES=30 korbo > "$work/dora.txt" 2>&1 ||
  { cat "$work/dora.txt"; fail "korbo runs over a game folder from a source install"; }
cat "$work/dora.txt"
check "the old game folder's programs are the package's" cmp -s "$old/KORBO" /usr/lib/snapduel/KORBO
check "the old game folder's player files are kept" [ "$(cd "$old" && sha256sum namefile hs.txt duel.combo cat.bmp)" = "$dora_files" ]
check "no second game folder" [ ! -e "$work/dora/.local/share/snapduel" ]

# ---- removal -------------------------------------------------------------------------------
apt-get remove -y -qq --purge snapduel > "$work/apt-remove.txt" 2>&1 || { cat "$work/apt-remove.txt"; fail "apt-get removes the package"; }
check "the package is removed" bash -c "! dpkg-query -W -f='\${Status}' snapduel 2>/dev/null | grep -q 'ok installed'"
for path in /usr/lib/snapduel /usr/bin/snapduel /usr/bin/korbo /usr/bin/picmill /usr/share/applications/snapduel.desktop \
            /usr/share/icons/hicolor/64x64/apps/snapduel.png /usr/share/man/man1/picmill.1.gz /usr/share/doc/snapduel; do
  check "removing took $path" [ ! -e "$path" ]
done
check "the first user's game folder stays" [ "$(cd "$games" && sha256sum hs.txt namefile forkorbo.ini)" = "$anna_files" ]
check "the second user's game folder stays" [ -f "$work/bert/$xdg_games/KORBO" ]
check "the old game folder stays" [ "$(cd "$old" && sha256sum namefile hs.txt duel.combo cat.bmp)" = "$dora_files" ]

(( failures == 0 )) || { echo "$failures checks failed"; exit 1; }
echo "every check passed"
