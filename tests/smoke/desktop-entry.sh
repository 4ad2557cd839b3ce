#!/usr/bin/env bash
# Linux file-manager integration in a scratch home:
#   - scripts/install-desktop-entry.sh puts a valid desktop entry (desktop-file-validate)
#     and the icon in the user's folders, and --remove takes them away;
#   - the association commands make Orveli the desktop's default for a MIME type, as
#     `xdg-mime query default` reports it, and put the earlier default back.
#
# Usage: tests/smoke/desktop-entry.sh path/to/orveli
set -uo pipefail

BINARY=${1:-}
if [[ -z "$BINARY" || ! -x "$BINARY" ]]; then
  echo "FAIL desktop-entry: give the path of the orveli executable as the first argument" >&2
  exit 2
fi
for tool in desktop-file-validate xdg-mime curl; do
  command -v "$tool" >/dev/null || { echo "FAIL desktop-entry: $tool is not installed"; exit 1; }
done
ROOT=$(cd "$(dirname "$0")/../.." && pwd)

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orveli-desktop.XXXXXX")
HOST_PID=""
cleanup() {
  [[ -n "$HOST_PID" ]] && kill "$HOST_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
export HOME=$WORK/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
# Only the scratch folders: no desktop entry of this machine takes part.
export XDG_DATA_DIRS=$WORK/system XDG_CONFIG_DIRS=$WORK/system-config
export ORVELI_DRIVES="C=$WORK"
unset ORVELI_ASSOC_BACKUP_FILE APPDATA XDG_CURRENT_DESKTOP DE
mkdir -p "$HOME" "$WORK/system/applications" "$WORK/system-config"
cp -r /usr/share/mime "$WORK/system/mime" 2>/dev/null
FAILURES=0
fail() {
  echo "  not ok: $*"
  FAILURES=$((FAILURES + 1))
}
pass() { echo "  ok: $*"; }
expect_eq() {  # expect_eq WHAT ACTUAL EXPECTED
  [[ "$2" == "$3" ]] && pass "$1" || fail "$1: got '$2', expected '$3'"
}

ENTRY=$XDG_DATA_HOME/applications/com.corvane.orveli.desktop
echo "desktop-entry: install"
bash "$ROOT/scripts/install-desktop-entry.sh" "$BINARY" >/dev/null || fail "the install step failed"
if out=$(desktop-file-validate "$ENTRY" 2>&1); then pass "the desktop entry is valid"; else fail "desktop-file-validate: $out"; fi
grep -q '^Exec=.* %F$' "$ENTRY" && pass "it takes several files (%F)" || fail "Exec has no %F: $(grep ^Exec "$ENTRY")"
grep -q '^MimeType=.*text/plain;' "$ENTRY" && pass "it offers itself for text/plain" || fail "no text/plain in MimeType"
[[ -f $XDG_DATA_HOME/icons/hicolor/scalable/apps/com.corvane.orveli.svg ]] && pass "the icon is installed" || fail "the icon is missing"

echo "desktop-entry: the MIME default is set and restored"
printf '[Desktop Entry]\nType=Application\nName=Other Editor\nExec=true %%F\nMimeType=text/markdown;\n' >"$XDG_DATA_HOME/applications/other-editor.desktop"
xdg-mime default other-editor.desktop text/markdown
expect_eq "the earlier default" "$(xdg-mime query default text/markdown)" "other-editor.desktop"

PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"$BINARY" --serve --port "$PORT" >"$WORK/stdout.log" 2>"$WORK/stderr.log" &
HOST_PID=$!
for _ in $(seq 50); do [[ -s $WORK/stdout.log ]] && break; sleep 0.2; done
TOKEN=$(head -1 "$WORK/stdout.log" | sed 's/.*#token=//')
call() {  # call COMMAND JSON
  curl -s -X POST "http://127.0.0.1:$PORT/ipc/$1" -H "Origin: http://127.0.0.1:$PORT" -H "x-orveli-token: $TOKEN" \
    -H 'Content-Type: application/json' --data "$2"
}
json() {  # json TEXT EXPRESSION  (EXPRESSION in Python over `d`)
  python3 -c "import json,sys; d=json.loads(sys.argv[1]); print($2)" "$1"
}

expect_eq "associate md and txt" "$(call assoc_set '{"exts":["md","txt"]}')" '{"changed":["md","txt"],"failed":[]}'
expect_eq "the desktop's default for markdown" "$(xdg-mime query default text/markdown)" "com.corvane.orveli.desktop"
expect_eq "the desktop's default for plain text" "$(xdg-mime query default text/plain)" "com.corvane.orveli.desktop"
status=$(call assoc_status '{"exts":["md","txt"]}')
expect_eq "the status of md" "$(json "$status" 'd[0]["isOrveli"], d[0]["handlerName"], d[0]["backupProgId"], d[0]["backupHandlerName"]')" \
  "True Orveli other-editor.desktop Other Editor"
expect_eq "the status of txt" "$(json "$status" 'd[1]["isOrveli"], d[1]["backupProgId"], d[1]["hadValue"]')" "True None False"
expect_eq "restore all" "$(call assoc_restore_all '{}')" '{"changed":["md","txt"],"failed":[]}'
expect_eq "markdown is back with the other editor" "$(xdg-mime query default text/markdown)" "other-editor.desktop"
grep -q '^text/plain=' "$XDG_CONFIG_HOME/mimeapps.list" && fail "a default for text/plain is left behind" || pass "plain text has no default of the user's again"
status=$(call assoc_status '{"exts":["md"]}')
expect_eq "md after the restore" "$(json "$status" 'd[0]["isOrveli"], d[0]["backedUp"]')" "False True"

echo "desktop-entry: remove"
bash "$ROOT/scripts/install-desktop-entry.sh" --remove >/dev/null
[[ ! -e $ENTRY ]] && pass "the entry is removed" || fail "the entry is still there"
expect_eq "without the entry Orveli cannot be made the default" "$(json "$(call assoc_set '{"exts":["log"]}')" 'd["failed"][0]')" \
  "log: Cannot write the registry (Software\\Classes\\.log): Orveli's desktop entry is not installed; scripts/install-desktop-entry.sh puts it in place"

if ((FAILURES > 0)); then
  echo "FAIL desktop-entry: $FAILURES check(s) failed"
  exit 1
fi
echo "PASS desktop-entry"
