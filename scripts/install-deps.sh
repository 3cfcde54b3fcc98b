#!/usr/bin/env bash
# Installs the Debian packages Skyway builds, tests and runs with.
# Safe to run again: packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev
  libsdl2-dev libgl-dev libgles-dev libegl-dev xvfb xauth libgl1-mesa-dri mesa-utils
  libbullet-dev librecast-dev libsqlite3-dev nlohmann-json3-dev libglm-dev
  libcurl4-openssl-dev libimgui-dev libstb-dev libspdlog-dev libfmt-dev libcli11-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libbenchmark-dev libgtest-dev libgmock-dev imagemagick xdotool python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
