#!/usr/bin/env bash
# Runs the start-up benchmark under its own X server. Usage: bench/startup/run.sh [--bin build/orveli] [--pairs 8] [--mode both|window|browser]
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" node "$HERE/run.mjs" "$@"
