#!/usr/bin/env bash
# Cross-builds the Windows host (orveli.exe and orveli_host_tests.exe) into build-win/ with
# Debian's mingw-w64, then, in a fresh Wine prefix, runs the host tests and the end-to-end
# test of orveli.exe --serve driven by Chromium.
#
#   scripts/windows-build-and-test.sh [extra gtest arguments]
#
# ORVELI_WIN_BUILD_DIR   build folder (default build-win)
# ORVELI_WIN_BUILD_UI    ON (default) builds the front end first; OFF packs dist/ as it is
# ORVELI_WIN_JOBS        parallel build jobs (default 2)
# ORVELI_WIN_E2E         ON (default) runs the end-to-end test after the host tests
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=$(realpath -m "${ORVELI_WIN_BUILD_DIR:-build-win}")
JOBS=${ORVELI_WIN_JOBS:-2}
E2E=${ORVELI_WIN_E2E:-ON}

packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64 googletest cmake
  librsvg2-bin imagemagick)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

if [ "${ORVELI_WIN_BUILD_UI:-ON}" = OFF ] && [ ! -f dist/index.html ]; then
  echo "ORVELI_WIN_BUILD_UI=OFF packs dist/, which is not built (run npm run build)" >&2
  exit 2
fi

cmake -S "$ROOT" -B "$BUILD" \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DORVELI_BUILD_UI="${ORVELI_WIN_BUILD_UI:-ON}"
cmake --build "$BUILD" -j"$JOBS" --target orveli orveli_host_tests

# A fresh Windows for every run: its own prefix, registry, drive C: and home folders.
PREFIX=$(mktemp -d "${TMPDIR:-/tmp}/orveli-wine.XXXXXX")
export WINEPREFIX="$PREFIX/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$PREFIX"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# The tests' own home: Wine, Chromium and the host write nothing into the user's.
export HOME="$PREFIX/home" XDG_CONFIG_HOME="$PREFIX/home/.config" XDG_DATA_HOME="$PREFIX/home/.local/share" \
  XDG_CACHE_HOME="$PREFIX/home/.cache" XDG_RUNTIME_DIR="$PREFIX/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Linux-side settings of the tests must not leak into the Windows run.
unset ORVELI_DRIVES ORVELI_ASSOC_BACKUP_FILE DISPLAY WAYLAND_DISPLAY

timeout 300 wine wineboot -i >/dev/null 2>&1
timeout 120 wineserver -w

# Time limits keep a hung program from holding up CI: the whole suite takes a few minutes.
status=0
echo "== Windows host tests under Wine"
timeout --kill-after=10 1200 wine "$BUILD/orveli_host_tests.exe" --gtest_color=no "$@" || status=$?
if [ "$E2E" = ON ]; then
  echo "== Windows end-to-end test under Wine"
  ORVELI_WIN_EXE="$BUILD/orveli.exe" timeout --kill-after=10 600 \
    "$ROOT/node_modules/.bin/vitest" run --config vitest.e2e-windows.config.ts || status=$?
fi
exit $status
