#!/usr/bin/env bash
# Installs the Debian packages the package needs to build, test and run.
# Idempotent: prints nothing and touches nothing when all of them are there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
  qt6-base-dev
  libjpeg62-turbo-dev libpng-dev libgif-dev libtiff-dev
  libsndfile1-dev libsamplerate0-dev sox libsox-fmt-all
  imagemagick netpbm libjpeg-turbo-progs libtiff-tools
  desktop-file-utils
  dpkg-dev file lintian procps
  xvfb
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
