#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks (Debian packages, then the npm packages of
# package-lock.json) and builds the program into build/. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ make pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libglib2.0-dev libfontconfig-dev
  libboost-dev nlohmann-json3-dev libssl-dev zlib1g-dev libgtest-dev
  chromium xvfb xauth xdotool imagemagick python3
  dbus desktop-file-utils xdg-utils curl librsvg2-bin
)
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

npm ci --no-audit --no-fund --loglevel=error
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
