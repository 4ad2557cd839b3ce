#!/usr/bin/env bash
# Runs the start-up benchmark under an X server of its own (Xvfb picks a free display itself,
# so runs beside other X servers never race for one).
# Usage: bench/startup/run.sh [--bin build/orveli] [--pairs 8] [--mode both|window|browser]
#        [--browser-profile kept|fresh]
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/orveli-bench-x.XXXXXX")
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB=$!
trap 'kill "$XVFB" 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 100); do
  [ -s "$WORK/display" ] && break
  sleep 0.1
done
[ -s "$WORK/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(cat "$WORK/display") node "$HERE/run.mjs" "$@"
