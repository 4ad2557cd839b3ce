#!/usr/bin/env bash
# The desktop window with files on its command line, one window per session:
#   - `orveli notes/a.txt` (relative to the folder it starts in) opens the file: the
#     window's title names it, and the page asked for the waiting files;
#   - a second start with another file ends at once and the first window shows that file;
#     there is still one window;
#   - a further start naming a file that does not exist yet opens it as a new document.
# Runs under a session bus of its own (dbus-run-session) and Xvfb, with its own home.
#
# Usage: tests/smoke/gtk-launch-files.sh path/to/orveli
# ORVELI_SMOKE_SHOT=file.png keeps a screenshot of the window at the end.
set -uo pipefail

BINARY=${1:-}
if [[ -z "$BINARY" || ! -x "$BINARY" ]]; then
  echo "FAIL gtk-launch-files: give the path of the orveli executable as the first argument" >&2
  exit 2
fi
BINARY=$(cd "$(dirname "$BINARY")" && pwd)/$(basename "$BINARY")

if [[ -z "${ORVELI_SMOKE_IN_XVFB:-}" ]]; then
  for tool in xvfb-run dbus-run-session xdotool; do
    command -v "$tool" >/dev/null || { echo "FAIL gtk-launch-files: $tool is not installed"; exit 1; }
  done
  ORVELI_SMOKE_IN_XVFB=1 exec dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$0" "$BINARY"
fi

source "$(dirname "$0")/sandbox.sh"
smoke_sandbox orveli-launch
mkdir -p "$WORK/drive/notes"
printf 'first\n' >"$WORK/drive/notes/a.txt"
printf '# second\n' >"$WORK/drive/b.md"

# The titles of the program's visible top-level windows, one a line.
window_titles() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
    xdotool getwindowname "$id" 2>/dev/null
  done | grep -E '(^| - )Orveli$'
}

# Waits (at most $2 seconds) until a window of the program is titled $1.
wait_for_title() {
  local title=$1 limit=$2 waited=0
  while ((waited < limit * 5)); do
    window_titles | grep -qxF -- "$title" && return 0
    kill -0 "$APP_PID" 2>/dev/null || return 1
    sleep 0.2
    waited=$((waited + 1))
  done
  return 1
}

# A later start: it must end by itself, and successfully.
second_start() {
  (cd "$WORK/drive" && timeout 20 "$BINARY" "$@" >>"$WORK/second.log" 2>&1)
}

echo "gtk-launch-files: a file on the command line"
(cd "$WORK/drive" && exec "$BINARY" notes/a.txt >"$WORK/stdout.log" 2>"$LOG") &
APP_PID=$!
if wait_for_title "a.txt - Orveli" 60; then
  pass "the window shows notes/a.txt"
else
  fail "the window never showed a.txt (titles: $(window_titles | tr '\n' '|'))"
  sed 's/^/    /' "$LOG" | tail -20
fi
grep -qx "command shell_take_files" "$LOG" && pass "the page asked for the waiting files" || fail "the page never asked for the waiting files"

echo "gtk-launch-files: a second start hands its file over"
if second_start b.md; then
  pass "the second start ended by itself"
else
  fail "the second start did not end well (status $?): $(tail -5 "$WORK/second.log")"
fi
if wait_for_title "b.md - Orveli" 30; then
  pass "the first window shows b.md"
else
  fail "the first window never showed b.md (titles: $(window_titles | tr '\n' '|'))"
fi
count=$(window_titles | wc -l)
[[ "$count" -eq 1 ]] && pass "there is one window" || fail "there are $count windows"

echo "gtk-launch-files: a file that does not exist yet"
second_start notes/new.txt
if wait_for_title "new.txt - Orveli" 30; then
  pass "the first window shows the new document new.txt"
else
  fail "the first window never showed new.txt"
fi
[[ -e "$WORK/drive/notes/new.txt" ]] && fail "new.txt was made before it was saved" || pass "nothing is written before a save"

if [[ -n "${ORVELI_SMOKE_SHOT:-}" ]] && command -v import >/dev/null; then
  import -window root "$ORVELI_SMOKE_SHOT" 2>/dev/null
fi
kill -TERM "$APP_PID" 2>/dev/null
wait "$APP_PID" 2>/dev/null
APP_PID=""

if ((FAILURES > 0)); then
  echo "FAIL gtk-launch-files: $FAILURES check(s) failed"
  exit 1
fi
echo "PASS gtk-launch-files"
