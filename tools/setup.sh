#!/usr/bin/env bash
# Installs what the game needs to build, run and test, only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential clang libclang-rt-14-dev cmake ninja-build pkg-config git python3
  libsdl2-dev libsdl2-image-dev libepoxy-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libfreetype-dev libopenal-dev libvorbis-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev
  libpcre2-dev libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  openssl fonts-noto-cjk librsvg2-bin webp espeak-ng sox vorbis-tools xvfb xauth
  fluidsynth fluid-soundfont-gm festival festvox-us-slt-hts
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
