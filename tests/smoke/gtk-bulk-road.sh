#!/usr/bin/env bash
# The desktop window's bulk road, in the real window under Xvfb:
#   - the page of orveli://app has it, and cannot replace it;
#   - it carries fs_read and fs_write, with the file's bytes exact both ways, and the page's
#     own bridge opens a file over it;
#   - a read's answer (the host's memory file, mapped) is the page's own: writing into it
#     changes neither the file nor a later read, and an empty file reads as no bytes;
#   - it refuses every other command, and a frame inside the page has no road of its own;
#   - it opens nothing another process could reach: the program and its helper processes
#     listen on no TCP port and no named socket while the road is in use.
#
# Usage: tests/smoke/gtk-bulk-road.sh path/to/orveli
set -uo pipefail

BINARY=${1:-}
if [[ -z "$BINARY" || ! -x "$BINARY" ]]; then
  echo "FAIL gtk-bulk-road: give the path of the orveli executable as the first argument" >&2
  exit 2
fi
BINARY=$(cd "$(dirname "$BINARY")" && pwd)/$(basename "$BINARY")

if [[ -z "${ORVELI_SMOKE_IN_XVFB:-}" ]]; then
  command -v xvfb-run >/dev/null || { echo "FAIL gtk-bulk-road: xvfb-run is not installed"; exit 1; }
  ORVELI_SMOKE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$0" "$BINARY"
fi

source "$(dirname "$0")/sandbox.sh"
smoke_sandbox orveli-bulk
head -c 3000000 /dev/urandom >"$WORK/drive/random.bin"
printf 'line one\n' >"$WORK/drive/notes.txt"
: >"$WORK/drive/empty.txt"

# The page script: checks made from inside the page, each as one field of its result.
cat >"$WORK/script.js" <<'JS'
const out = {};
const road = window.__orveliBulk;
out.present = typeof road === 'function';
try { window.__orveliBulk = () => 'mine'; } catch {}
out.kept = window.__orveliBulk === road;
const refusal = async (name, args) => road(name, JSON.stringify(args), '').then(() => 'answered', (text) => String(text));
out.fsAbs = await refusal('fs_abs', { drive: 'C', path: [] });
out.sysRun = await refusal('sys_run', { drive: 'C', path: [], line: 'true' });
out.missing = await refusal('fs_read', { drive: 'C', path: ['none.bin'], limit: null });
const frame = document.createElement('iframe');
document.body.append(frame);
out.frameRoad = typeof frame.contentWindow.__orveliBulk;
frame.remove();
// The bytes both ways: read the random file, write it back under another name, read that.
const bytes = await road('fs_read', JSON.stringify({ drive: 'C', path: ['random.bin'], limit: null }), '');
const header = (tag, append, last) => encodeURIComponent(JSON.stringify({ drive: 'C', path: ['copy.bin'], tag, append, last, mtime: 1700000000000 }));
const half = 1500001;
const first = road('fs_write', '', header('smoke1', false, false), bytes.subarray(0, half));
const entry = JSON.parse(await road('fs_write', '', header('smoke1', true, true), bytes.subarray(half)));
await first;
out.copySize = entry.size;
const back = await road('fs_read', JSON.stringify({ drive: 'C', path: ['copy.bin'], limit: null }), '');
out.sameBytes = back.length === bytes.length && back.every((byte, i) => byte === bytes[i]);
// A read's answer is the page's to change, and the change stays in the page.
const read = (name) => road('fs_read', JSON.stringify({ drive: 'C', path: [name], limit: null }), '');
const notes = await read('notes.txt');
notes[0] = 76;  // 'L'
notes.fill(33, 5, 8);
out.changedCopy = new TextDecoder().decode(notes);
out.notesAgain = new TextDecoder().decode(await read('notes.txt'));
out.sliced = new TextDecoder().decode(notes.slice(0, 4)) + '|' + notes.buffer.byteLength;
const empty = await read('empty.txt');
out.empty = `${empty.constructor.name} ${empty.length}`;
// Many answers in a row, each dropped at once, leave the next one exact.
for (let i = 0; i < 40; i++) await read('random.bin');
const last = await read('random.bin');
out.lastExact = last.length === bytes.length && last.every((byte, i) => byte === bytes[i]);
// Sockets are looked at while the road is in use.
out.ready = true;
await new Promise((resolve) => setTimeout(resolve, 3000));
return out;
JS

: >"$LOG"
ORVELI_PAGE_SCRIPT=$WORK/script.js timeout 90 "$BINARY" >"$WORK/result.json" 2>"$LOG" &
APP_PID=$!

# Every process of the program: itself and its descendants (the web and network processes).
program_pids() {
  local queue=("$APP_PID") pid child
  while ((${#queue[@]})); do
    pid=${queue[0]}
    queue=("${queue[@]:1}")
    echo "$pid"
    for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do queue+=("$child"); done
  done
}

# Lists the listening sockets the program's processes hold: TCP ports, and Unix sockets
# with a name in the file system or the abstract space.
listening_sockets() {
  local pid inode
  for pid in $(program_pids); do
    for inode in $(ls -l /proc/"$pid"/fd 2>/dev/null | sed -n 's/.*socket:\[\([0-9]*\)\].*/\1/p'); do
      awk -v inode="$inode" 'NR > 1 && $4 == "0A" && $10 == inode { print "tcp " $2 }' /proc/"$pid"/net/tcp /proc/"$pid"/net/tcp6 2>/dev/null
      awk -v inode="$inode" 'NR > 1 && $4 == "00010000" && $7 == inode && NF >= 8 { print "unix " $8 }' /proc/"$pid"/net/unix 2>/dev/null
    done
  done | sort -u
}

sockets=""
for _ in $(seq 1 100); do
  if grep -q 'command fs_write (bulk road)' "$LOG" 2>/dev/null; then
    sleep 0.5
    sockets=$(listening_sockets)
    break
  fi
  kill -0 "$APP_PID" 2>/dev/null || break
  sleep 0.2
done
wait "$APP_PID"
status=$?
APP_PID=""
echo "gtk-bulk-road: the page's checks"
if [[ $status -ne 0 || ! -s "$WORK/result.json" ]]; then
  fail "the page script did not finish (status $status): $(cat "$LOG")"
else
  field() { json_value=$(python3 -c "import json,sys; print(json.dumps(json.load(open(sys.argv[1]))[sys.argv[2]]))" "$WORK/result.json" "$1"); echo "$json_value"; }
  check() { [[ "$(field "$1")" == "$2" ]] && pass "$3" || fail "$3 ($1 = $(field "$1"))"; }
  check present true "the page of orveli://app has the bulk road"
  check kept true "a script of the page cannot put another function in its place"
  check fsAbs '"Refused"' "fs_abs is refused on the road"
  check sysRun '"Refused"' "sys_run is refused on the road"
  check missing '"Not found"' "a failed read rejects with the host's sentence"
  check frameRoad '"undefined"' "a frame inside the page has no road of its own"
  check copySize 3000000 "two chunks sent one behind the other wrote the whole file"
  check sameBytes true "the bytes came back exact"
  check changedCopy '"Line !!!\n"' "a read's answer can be written into"
  check notesAgain '"line one\n"' "writing into an answer changes neither the file nor a later read"
  check sliced '"Line|9"' "an answer can be sliced and its buffer is its own length"
  check empty '"Uint8Array 0"' "an empty file reads as no bytes"
  check lastExact true "forty answers in a row leave the next one exact"
fi
cmp -s "$WORK/drive/random.bin" "$WORK/drive/copy.bin" && pass "the copy on disk is the file, byte for byte" ||
  fail "the copy on disk differs from the file"
grep -q 'command fs_write (bulk road)' "$LOG" && [[ -z "$sockets" ]] && pass "the program listens on no port and no named socket" ||
  fail "listening sockets of the program: ${sockets:-(not looked at: the road was not used)}"

echo "gtk-bulk-road: the page's own bridge takes the road"
# A file named on the command line is opened by the page through its bridge.
cat >"$WORK/open.js" <<'JS'
for (const end = Date.now() + 20000; document.title !== 'notes.txt - Orveli'; await new Promise((done) => setTimeout(done, 50)))
  if (Date.now() > end) throw new Error('timed out waiting for the document');
return document.title;
JS
ORVELI_PAGE_SCRIPT=$WORK/open.js timeout 60 "$BINARY" "$WORK/drive/notes.txt" >"$WORK/open.json" 2>"$LOG"
[[ "$(cat "$WORK/open.json")" == '"notes.txt - Orveli"' ]] && grep -qx 'command fs_read (bulk road)' "$LOG" &&
  pass "opening a file read it over the road" || fail "the open gave $(cat "$WORK/open.json"); log: $(grep fs_read "$LOG")"

((FAILURES == 0)) && { echo "PASS gtk-bulk-road"; exit 0; }
echo "FAIL gtk-bulk-road: $FAILURES check(s) failed"
exit 1
