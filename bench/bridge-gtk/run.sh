#!/usr/bin/env bash
# Runs the window's bridge benchmark: starts the program under Xvfb with a scratch drive
# and prints the figures as one JSON line, then the 1 GiB references and ratios.
# Usage: bench/bridge-gtk/run.sh path/to/orveli [--no-gib]
set -euo pipefail
BINARY=$(realpath "${1:?give the path of the orveli executable}")
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/orveli-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home" "$WORK/drive/bench"
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share XDG_CACHE_HOME=$WORK/home/.cache
export ORVELI_DRIVES="C=$WORK/drive" ORVELI_PAGE_SCRIPT=$HERE/bench.js
ms() { date +%s%3N; }
reference() {  # times `cat FILE | wc -c` and `cp FILE COPY && sync`, printing "cat cp"
  local a b c
  sync
  a=$(ms); cat "$WORK/drive/big1g.bin" | wc -c >/dev/null; b=$(ms)
  cp "$WORK/drive/big1g.bin" "$WORK/ref-copy.bin" && sync; c=$(ms)
  rm -f "$WORK/ref-copy.bin"
  echo "$((b - a)) $((c - b))"
}
if [[ "${2:-}" != "--no-gib" ]]; then
  head -c 1G /dev/urandom >"$WORK/drive/big1g.bin"
  cat "$WORK/drive/big1g.bin" >/dev/null  # in the page cache, as for every later read
  before=$(reference)
fi
xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" timeout 600 "$BINARY" 2>"$WORK/stderr.log" >"$WORK/result.json" || {
  echo "the benchmark failed:" >&2
  cat "$WORK/stderr.log" >&2
  exit 1
}
cat "$WORK/result.json"
if [[ "${2:-}" != "--no-gib" ]]; then
  rm -f "$WORK/drive/copy1g.bin"
  after=$(reference)
  python3 - "$WORK/result.json" $before $after <<'PY'
import json, sys
result = json.load(open(sys.argv[1]))
cat = [int(sys.argv[2]), int(sys.argv[4])]
cp = [int(sys.argv[3]), int(sys.argv[5])]
gib = result.get("bulk", {}).get("gib")
if gib:
    cat_ms, cp_ms = sum(cat) / 2, sum(cp) / 2
    print(f"1 GiB read:  fs_read {gib['readMs']} ms, cat | wc -c {cat_ms:.0f} ms (before/after {cat[0]}/{cat[1]}), ratio {gib['readMs'] / cat_ms:.2f}")
    print(f"1 GiB write: fs_write {gib['writeMs']} ms, cp + sync {cp_ms:.0f} ms (before/after {cp[0]}/{cp[1]}), ratio {gib['writeMs'] / cp_ms:.2f}")
PY
fi
