#!/usr/bin/env bash
# Runs the window's bridge benchmark: starts the program under Xvfb with a scratch drive
# and prints the figures as one JSON line. Usage: bench/bridge-gtk/run.sh path/to/orveli
set -euo pipefail
BINARY=$(realpath "${1:?give the path of the orveli executable}")
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/orveli-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home" "$WORK/drive/bench"
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share XDG_CACHE_HOME=$WORK/home/.cache
export ORVELI_DRIVES="C=$WORK/drive" ORVELI_PAGE_SCRIPT=$HERE/bench.js
xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" timeout 300 "$BINARY" 2>"$WORK/stderr.log" || {
  echo "the benchmark failed:" >&2
  cat "$WORK/stderr.log" >&2
  exit 1
}
