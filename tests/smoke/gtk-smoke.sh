#!/usr/bin/env bash
# Smoke test of the desktop window: starts the real program under Xvfb with its own
# home, configuration, data and cache folders and its own drive, and checks that
#   - the page loads and calls the host (fs_info), and the window carries the title;
#   - the page paints (the window is more than its background colour);
#   - closing the program writes the window state, and a restart restores it;
#   - a damaged state file or a position off every monitor falls back to defaults;
#   - the window's name follows the active document (a second document opened, the tabs
#     switched, a key typed through the X server marking the text changed);
#   - a close request from the window manager with a changed document asks the page's
#     unsaved-changes question once (however often it comes); Cancel keeps the window and
#     the text, "Don't save" closes it;
#   - with keeping unsaved work on (the default), a close request closes at once and the
#     next start shows the unsaved text again;
#   - local storage (the settings) survives a restart;
#   - the page cannot navigate away or open a window;
#   - web addresses reach the system's browser only through the user's click;
#   - without a display the program stops with "error while running Orveli".
#
# Usage: tests/smoke/gtk-smoke.sh path/to/orveli
# ORVELI_SMOKE_SHOT=file.png keeps a screenshot of the first start;
# ORVELI_SMOKE_TITLE_SHOT=file.png one of the window showing the second document.
set -uo pipefail

BINARY=${1:-}
if [[ -z "$BINARY" || ! -x "$BINARY" ]]; then
  echo "FAIL gtk-smoke: give the path of the orveli executable as the first argument" >&2
  exit 2
fi
BINARY=$(cd "$(dirname "$BINARY")" && pwd)/$(basename "$BINARY")

SCREEN_W=1600
SCREEN_H=1000

# The checks that need no display run first; the rest re-runs this script under Xvfb.
if [[ -z "${ORVELI_SMOKE_IN_XVFB:-}" ]]; then
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$BINARY" 2>&1)
  status=$?
  if [[ $status -eq 0 || "$out" != *"error while running Orveli"* ]]; then
    echo "FAIL gtk-smoke: without a display the program should fail with \"error while running Orveli\" (status $status: $out)"
    exit 1
  fi
  command -v xvfb-run >/dev/null || { echo "FAIL gtk-smoke: xvfb-run is not installed"; exit 1; }
  ORVELI_SMOKE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 ${SCREEN_W}x${SCREEN_H}x24 -nolisten tcp" "$0" "$BINARY"
fi

source "$(dirname "$0")/sandbox.sh"
smoke_sandbox orveli-smoke
STATE_FILE=$XDG_CONFIG_HOME/com.corvane.orveli/.window-state.json

# Starts the program in the background; its standard error goes to $LOG.
start_app() {
  : >"$LOG"
  "$BINARY" >"$WORK/stdout.log" 2>"$LOG" &
  APP_PID=$!
}

# Waits (at most $2 seconds) until the log holds the line $1.
wait_for_line() {
  local line=$1 limit=$2 waited=0
  while ((waited < limit * 5)); do
    grep -qx -- "$line" "$LOG" && return 0
    kill -0 "$APP_PID" 2>/dev/null || return 1
    sleep 0.2
    waited=$((waited + 1))
  done
  return 1
}

# The program's top-level window (the one with a title), or nothing.
main_window() {
  local id
  for id in $(xdotool search --pid "$APP_PID" 2>/dev/null); do
    if [[ "$(xdotool getwindowname "$id" 2>/dev/null)" =~ (^|\ -\ )Orveli$ ]]; then
      echo "$id"
      return
    fi
  done
}

# Prints "X Y WIDTH HEIGHT" of a window.
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}

# Ends the program the way a session does (SIGTERM closes the window normally) and
# waits for it; fails when it does not end within 15 seconds or ends badly.
stop_app() {
  kill -TERM "$APP_PID" 2>/dev/null
  local waited=0
  while kill -0 "$APP_PID" 2>/dev/null && ((waited < 75)); do
    sleep 0.2
    waited=$((waited + 1))
  done
  if kill -0 "$APP_PID" 2>/dev/null; then
    fail "the program did not end within 15 s of SIGTERM"
    kill -KILL "$APP_PID"
  fi
  wait "$APP_PID"
  local status=$?
  APP_PID=""
  return $status
}

# Runs a page script through the program's page-script mode and prints its JSON result.
run_page_script() {
  printf '%s\n' "$1" >"$WORK/script.js"
  ORVELI_PAGE_SCRIPT=$WORK/script.js timeout 60 "$BINARY" 2>"$LOG"
}

json_field() {  # json_field FILE EXPRESSION  (EXPRESSION in Python over `d`)
  python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print($2)" "$1"
}

echo "gtk-smoke: no display"
pass "without a display the program stops with \"error while running Orveli\""

echo "gtk-smoke: first start"
start_app
if wait_for_line "command fs_info" 30; then
  pass "the page called fs_info"
else
  fail "the page did not call fs_info within 30 s"
  echo "--- program output:"
  cat "$LOG"
fi
wait_for_line "command shell_set_title" 10 || true
WINDOW=$(main_window)
if [[ -n "$WINDOW" ]]; then
  pass "window titled \"$(xdotool getwindowname "$WINDOW")\""
  read -r X Y W H <<<"$(geometry_of "$WINDOW")"
  [[ "$W $H" == "1280 840" ]] && pass "first size 1280 x 840" || fail "first size is $W x $H, not 1280 x 840"
  # The page paints in its own time; a blank window is one colour (the background).
  SHOT=${ORVELI_SMOKE_SHOT:-$WORK/shot.png}
  colours=0
  for _ in $(seq 1 25); do
    import -window root "$SHOT" 2>/dev/null
    colours=$(convert "$SHOT" -crop "${W}x${H}+${X}+${Y}" +repage -format %k info: 2>/dev/null || echo 0)
    ((colours > 16)) && break
    sleep 0.4
  done
  ((colours > 16)) && pass "the page painted ($colours colours)" || fail "the window shows no page ($colours colours)"
  # The user moves and resizes the window; the next start must find it there.
  xdotool windowsize "$WINDOW" 900 600 windowmove "$WINDOW" 120 90
  sleep 1
else
  fail "no window named Orveli (or \"… - Orveli\") belongs to the program"
fi
stop_app && pass "SIGTERM closed the program normally" || fail "the program ended with status $? on SIGTERM"

if [[ -f "$STATE_FILE" ]]; then
  saved=$(json_field "$STATE_FILE" "' '.join(str(d['main'][k]) for k in ('x','y','width','height','maximized','visible','decorated','fullscreen'))" 2>&1)
  if [[ "$saved" == "120 90 900 600 False True True False" ]]; then
    pass "window state written: $saved"
  else
    fail "window state file holds \"$saved\", not the moved and resized window"
  fi
else
  fail "no window-state file at $STATE_FILE"
fi

echo "gtk-smoke: restart restores the window"
start_app
wait_for_line "command fs_info" 30 || fail "the page did not call fs_info on the second start"
WINDOW=$(main_window)
if [[ -n "$WINDOW" ]]; then
  geometry=$(geometry_of "$WINDOW")
  [[ "$geometry" == "120 90 900 600" ]] && pass "restored at 120,90 with 900 x 600" || fail "restored geometry is $geometry, not 120 90 900 600"
else
  fail "no window on the second start"
fi
stop_app || fail "the second start did not end normally"

echo "gtk-smoke: state that cannot be applied"
while IFS='|' read -r label content expected; do
  printf '%s' "$content" >"$STATE_FILE"
  start_app
  wait_for_line "command fs_info" 30 || fail "$label: the page did not call fs_info"
  WINDOW=$(main_window)
  if [[ -n "$WINDOW" ]]; then
    read -r X Y W H <<<"$(geometry_of "$WINDOW")"
    case $expected in
      defaults) [[ "$W $H" == "1280 840" ]] && pass "$label: default size" || fail "$label: size $W x $H, not 1280 x 840" ;;
      on-screen) ((X >= 0 && Y >= 0 && X + 48 <= SCREEN_W && Y + 48 <= SCREEN_H)) && [[ "$W $H" == "800 500" ]] &&
        pass "$label: placed on screen ($X,$Y) with the saved size" || fail "$label: window at $X,$Y size $W x $H" ;;
      minimum) [[ "$W $H" == "640 400" ]] && pass "$label: raised to the minimum size" || fail "$label: size $W x $H, not 640 x 400" ;;
    esac
  else
    fail "$label: no window"
  fi
  stop_app || fail "$label: the program did not end normally"
done <<'CASES'
damaged file|{"main": {"width": 7|defaults
not an object|[1, 2, 3]|defaults
wrong types|{"main": {"width": "wide", "height": null, "x": "left"}}|defaults
position off every monitor|{"main": {"width": 800, "height": 500, "x": 5000, "y": 4000, "prev_x": 5000, "prev_y": 4000}}|on-screen
size below the minimum|{"main": {"width": 100, "height": 50}}|minimum
CASES
json_field "$STATE_FILE" "d['main']['width']" >/dev/null 2>&1 && pass "a damaged file is replaced by a good one on exit" ||
  fail "the state file is not valid after the last run"

echo "gtk-smoke: the window's name follows the active document"
# The page script opens notes.txt through Ctrl+O and the file browser, goes back to the
# first tab, and waits for a key typed through the X server; meanwhile the window's name
# is read from the X server, and each name it takes is recorded.
printf 'A second document.\n' >"$WORK/drive/notes.txt"
printf '%s\n' "
  const until = async (test, what) => {
    for (const end = Date.now() + 20000; !test(); await new Promise((done) => setTimeout(done, 50)))
      if (Date.now() > end) throw new Error('timed out waiting for ' + what);
  };
  const hold = () => new Promise((done) => setTimeout(done, 1500));
  const press = (target, key, init = {}) =>
    target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init }));
  await until(() => document.body.dataset.ready === 'true', 'the page');
  const titles = [document.title];
  await hold();
  press(document.activeElement, 'o', { ctrlKey: true });
  await until(() => document.querySelector('.fb-path'), 'the file browser');
  const pathBar = document.querySelector('.fb-path');
  pathBar.focus();
  pathBar.value = '$WORK/drive/notes.txt';
  press(pathBar, 'Enter');
  const row = () => [...document.querySelectorAll('.fb-row')].find((entry) => entry.querySelector('.fb-nm')?.textContent === 'notes.txt');
  await until(row, 'the listing');
  row().click();
  document.querySelector('.fb-dlg .btn.primary').click();
  await until(() => document.title === 'notes.txt - Orveli', 'the second document');
  titles.push(document.title);
  await hold();
  document.querySelector('.tabs .tab').dispatchEvent(new MouseEvent('mousedown', { bubbles: true, button: 0 }));
  await until(() => document.title === 'Untitled - Orveli', 'the first tab');
  titles.push(document.title);
  document.querySelector('.editor-host .ed-ta').focus();
  await until(() => document.title === '* Untitled - Orveli', 'a typed key');
  titles.push(document.title);
  await hold();
  return titles;" >"$WORK/titles.js"
: >"$LOG"
ORVELI_PAGE_SCRIPT=$WORK/titles.js "$BINARY" >"$WORK/titles.out" 2>"$LOG" &
APP_PID=$!
WINDOW=""
names=()
last=""
typed=""
TITLE_SHOT=${ORVELI_SMOKE_TITLE_SHOT:-$WORK/title-shot.png}
for _ in $(seq 1 400); do
  kill -0 "$APP_PID" 2>/dev/null || break
  [[ -z "$WINDOW" ]] && WINDOW=$(main_window)
  if [[ -n "$WINDOW" ]]; then
    name=$(xdotool getwindowname "$WINDOW" 2>/dev/null) || name=""
    if [[ -n "$name" && "$name" != "$last" ]]; then
      names+=("$name")
      last=$name
      if [[ "$name" == "notes.txt - Orveli" ]]; then
        sleep 0.5
        read -r X Y W H <<<"$(geometry_of "$WINDOW")"
        import -window root -crop "${W}x${H}+${X}+${Y}" +repage "$TITLE_SHOT" 2>/dev/null
      fi
    fi
    # Back on the first tab: a key through the X server, as a user types it.
    if [[ -z "$typed" && "$name" == "Untitled - Orveli" && " ${names[*]} " == *"notes.txt - Orveli"* ]]; then
      sleep 0.3
      xdotool windowfocus --sync "$WINDOW" key --clearmodifiers x 2>/dev/null
      typed=1
    fi
  fi
  sleep 0.1
done
wait "$APP_PID"
status=$?
APP_PID=""
seen=$(printf '%s|' "${names[@]}")
# Before the page sets it, the window carries the bare product name.
seen=${seen#Orveli|}
if [[ "$seen" == "Untitled - Orveli|notes.txt - Orveli|Untitled - Orveli|* Untitled - Orveli|" ]]; then
  pass "the window's name went Untitled, notes.txt, back to Untitled, then * Untitled after a typed key"
else
  fail "the window's names were \"$seen\" (page script status $status: $(cat "$WORK/titles.out") $(grep -v '^command' "$LOG"))"
fi
[[ "$(cat "$WORK/titles.out")" == '["Untitled - Orveli","notes.txt - Orveli","Untitled - Orveli","* Untitled - Orveli"]' ]] &&
  pass "the page's title went the same way" || fail "the page script gave: $(cat "$WORK/titles.out")"
[[ -s "$TITLE_SHOT" ]] && pass "screenshot of the second document kept" || fail "no screenshot of the second document"

echo "gtk-smoke: a close request asks about unsaved work"
# The page script turns keeping unsaved work off (the question is asked only then), changes
# the text and then only watches: every change of the dialogs on
# the page, the focused button and the text is written to the drive (state.json), and the
# script never ends, so only the page's own answer can close the window. Requests come as a
# window manager sends them (WM_DELETE_WINDOW), keys through the X server. The tabs kept by
# the runs before are taken away first, so the window starts with one empty document.
SESSIONS=$XDG_DATA_HOME/com.corvane.orveli/sessions
rm -rf "$SESSIONS"
printf '%s\n' "
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  while (document.body.dataset.ready !== 'true') await sleep(50);
  localStorage.setItem('ambrette.keepSessions', 'false');
  const area = document.querySelector('.editor-host .ed-ta');
  area.focus();
  document.execCommand('insertText', false, 'draft');
  let last = '';
  for (let n = 0; ; n++) {
    const state = JSON.stringify({
      dialogs: [...document.querySelectorAll('.dialog')].map((d) => d.getAttribute('aria-label')),
      focus: document.activeElement?.tagName === 'BUTTON' ? document.activeElement.textContent : document.activeElement?.tagName,
      text: area.value,
    });
    if (state !== last) {
      last = state;
      const qz = encodeURIComponent(JSON.stringify({ drive: 'C', path: ['state.json'], tag: 'close' + n, append: false, last: true, mtime: 0 }));
      await fetch('/ipc/fs_write', { method: 'POST', headers: { 'x-qz': qz }, body: state });
    }
    await sleep(100);
  }" >"$WORK/close.js"
# Sends the window the close request a window manager sends for its close button.
send_close_request() {
  python3 - "$1" <<'PY'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
display = x11.XOpenDisplay(None)
window = int(sys.argv[1])
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x11.XFlush(display)
x11.XCloseDisplay(display)
PY
}
# Waits (at most $2 seconds) until state.json matches the pattern $1.
wait_for_state() {
  local want=$1 limit=$2 waited=0
  while ((waited < limit * 5)); do
    # shellcheck disable=SC2053
    [[ "$(cat "$WORK/drive/state.json" 2>/dev/null)" == $want ]] && return 0
    sleep 0.2
    waited=$((waited + 1))
  done
  return 1
}
state_now() { cat "$WORK/drive/state.json" 2>/dev/null; }
: >"$LOG"
ORVELI_PAGE_SCRIPT=$WORK/close.js "$BINARY" >"$WORK/close.out" 2>"$LOG" &
APP_PID=$!
QUESTION='{"dialogs":["Unsaved changes"],'
if wait_for_state '{"dialogs":\[\],"focus":"TEXTAREA","text":"draft"}' 30 && WINDOW=$(main_window) && [[ -n "$WINDOW" ]]; then
  # Twice, as an impatient user clicks: one question all the same.
  send_close_request "$WINDOW"
  send_close_request "$WINDOW"
  for _ in $(seq 1 50); do [[ "$(state_now)" == "$QUESTION"* ]] && break; sleep 0.2; done
  sleep 1
  if [[ "$(state_now)" == "$QUESTION"*'"text":"draft"}' ]]; then
    pass "the close request asked \"Unsaved changes\" once"
  else
    fail "after two close requests the page shows $(state_now)"
  fi
  xdotool windowfocus --sync "$WINDOW" key Escape 2>/dev/null
  if wait_for_state '{"dialogs":\[\],*"text":"draft"}' 10 && sleep 1 && kill -0 "$APP_PID" 2>/dev/null &&
    [[ "$(xdotool getwindowname "$WINDOW" 2>/dev/null)" == "* Untitled - Orveli" ]]; then
    pass "Cancel kept the window and the text"
  else
    fail "after Cancel the page shows $(state_now) and the program is $(kill -0 "$APP_PID" 2>/dev/null && echo running || echo gone)"
  fi
  send_close_request "$WINDOW"
  for _ in $(seq 1 50); do [[ "$(state_now)" == "$QUESTION"* ]] && break; sleep 0.2; done
  # Tab to "Don't save" (the focus starts on Save), then Enter.
  for _ in 1 2 3 4; do
    [[ "$(state_now)" == "$QUESTION"'"focus":"Don'"'"'t save"'* ]] && break
    xdotool windowfocus --sync "$WINDOW" key Tab 2>/dev/null
    sleep 0.4
  done
  xdotool windowfocus --sync "$WINDOW" key Return 2>/dev/null
  for _ in $(seq 1 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$APP_PID" 2>/dev/null; then
    fail "\"Don't save\" did not close the window (the page shows $(state_now))"
  else
    wait "$APP_PID" && pass "\"Don't save\" closed the window" || fail "the program ended with status $? after \"Don't save\""
    APP_PID=""
  fi
else
  fail "the page never showed the changed document (state: $(state_now); $(grep -v '^command' "$LOG"))"
fi
[[ -n "$APP_PID" ]] && { kill -KILL "$APP_PID" 2>/dev/null; wait "$APP_PID" 2>/dev/null; APP_PID=""; }

echo "gtk-smoke: a close keeps unsaved work, and the next start brings it back"
# Keeping is on again (the default) from the next start on; the close request must then
# close the window without a question, and the next start show the text, still unsaved.
rm -rf "$SESSIONS"
run_page_script "localStorage.removeItem('ambrette.keepSessions'); return true;" >/dev/null
sed -e "s/localStorage.setItem('ambrette.keepSessions', 'false');//" -e "s/'draft'/'kept draft'/" "$WORK/close.js" >"$WORK/keep.js"
rm -f "$WORK/drive/state.json"
: >"$LOG"
ORVELI_PAGE_SCRIPT=$WORK/keep.js "$BINARY" >"$WORK/keep.out" 2>"$LOG" &
APP_PID=$!
if wait_for_state '{"dialogs":\[\],"focus":"TEXTAREA","text":"kept draft"}' 30 && WINDOW=$(main_window) && [[ -n "$WINDOW" ]]; then
  send_close_request "$WINDOW"
  for _ in $(seq 1 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.2; done
  if kill -0 "$APP_PID" 2>/dev/null; then
    fail "the close request did not close the window (the page shows $(state_now))"
  else
    wait "$APP_PID" && pass "the close request closed the window without asking" || fail "the program ended with status $? after the close request"
    APP_PID=""
  fi
  [[ "$(state_now)" == '{"dialogs":[],'* ]] || fail "a question was shown on close: $(state_now)"
else
  fail "the page never showed the changed document (state: $(state_now); $(grep -v '^command' "$LOG"))"
fi
[[ -n "$APP_PID" ]] && { kill -KILL "$APP_PID" 2>/dev/null; wait "$APP_PID" 2>/dev/null; APP_PID=""; }
back=$(run_page_script "
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  for (const end = Date.now() + 20000; Date.now() < end; await sleep(50))
    if ([...document.querySelectorAll('.tabs .tab-name')].some((tab) => tab.textContent === '* Untitled')) break;
  return { tabs: [...document.querySelectorAll('.tabs .tab-name')].map((tab) => tab.textContent),
           text: document.querySelector('.editor-host .ed-ta').value };")
# The web view hands the object over with its keys in no set order: it is compared as data.
printf '%s' "$back" >"$WORK/back.json"
[[ "$(json_field "$WORK/back.json" "d == {'tabs': ['* Untitled'], 'text': 'kept draft'}" 2>/dev/null)" == True ]] &&
  pass "the next start showed the kept text, unsaved" ||
  fail "the next start showed $back ($(grep -v '^command' "$LOG"))"

echo "gtk-smoke: settings survive a restart; the page stays at home"
first=$(run_page_script "
  localStorage.setItem('smoke.setting', 'kept');
  return { origin: location.origin };")
second=$(run_page_script "
  const before = location.href;
  location.href = 'file:///etc/passwd';
  await new Promise((done) => setTimeout(done, 300));
  const opened = window.open('orveli://app/index.html');
  const refused = await fetch('/ipc/fs_info').then((r) => r.status);
  const info = await fetch('/ipc/fs_info', { method: 'POST', body: '{}' }).then((r) => r.json());
  // A body of an odd size over several read buffers, written and read back.
  const data = new Uint8Array(3 * 1024 * 1024 + 5).map((_, i) => (i * 31 + 7) & 255);
  const qz = encodeURIComponent(JSON.stringify({ drive: 'C', path: ['round.bin'], tag: 'smoke1', append: false, last: true, mtime: 0 }));
  const wrote = await fetch('/ipc/fs_write', { method: 'POST', headers: { 'x-qz': qz }, body: data }).then((r) => r.status);
  const read = await fetch('/ipc/fs_read', { method: 'POST', body: JSON.stringify({ drive: 'C', path: ['round.bin'], limit: null }) });
  const back = new Uint8Array(await read.arrayBuffer());
  const same = wrote === 200 && read.headers.get('content-type') === 'application/octet-stream' &&
    back.length === data.length && back.every((b, i) => b === data[i]);
  const failure = await fetch('/ipc/fs_abs', { method: 'POST', body: JSON.stringify({ drive: 'CD', path: [] }) });
  const refusal = failure.status + ' ' + failure.headers.get('content-type') + ' ' + await failure.text();
  // Progress reaches the page's dispatcher before the command's answer.
  const messages = [];
  window.__orveliDispatch = (packet) => messages.push(packet);
  await fetch('/ipc/fs_search', { method: 'POST', body: JSON.stringify({ drive: 'C', path: [], pattern: '*', needle: 'x', op: 4242, progress: 17 }) }).then((r) => r.json());
  return { setting: localStorage.getItem('smoke.setting'), stayed: location.href === before,
           opened: opened === null, get: refused, drive: info.drives[0].root, bytes: same, refusal,
           progress: messages.length > 0 && messages.every((m) => m.channel === 17) };")
[[ "$first" == '{"origin":"orveli://app"}' ]] && pass "page served from orveli://app" || fail "first page script gave: $first $(cat "$LOG")"
check_field() {
  local name=$1 want=$2 got
  got=$(python3 -c "import json,sys; print(json.loads(sys.argv[1]).get(sys.argv[2]))" "$second" "$name" 2>/dev/null)
  [[ "$got" == "$want" ]] && pass "$3" || fail "$3 (got $name=$got; $second)"
}
check_field setting kept "local storage kept the setting across a restart"
check_field stayed True "navigation to a file: address was refused"
check_field opened True "window.open made no window"
check_field get 403 "a command sent with GET is refused"
check_field drive "$WORK/drive" "fs_info answers with the test drive"
check_field bytes True "3 MiB + 5 bytes written with fs_write come back whole from fs_read"
check_field refusal "400 text/plain; charset=utf-8 Bad drive" "a failure is status 400 with the sentence as plain text"
check_field progress True "a progress message reached the page before the answer"

echo "gtk-smoke: web addresses go to the system's browser only for the user's click"
# The system's handler for web addresses is a fake that writes down what it is given. The
# page tries every way a script can leave for the web (location, a refresh, window.open, a
# synthetic click, a loop), then shows one link over the whole window and waits for a
# click through the X server: only that one may reach the handler.
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
LAUNCHES=$WORK/launches.log
: >"$LAUNCHES"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$LAUNCHES" >"$WORK/fake-browser"
chmod +x "$WORK/fake-browser"
cat >"$XDG_DATA_HOME/applications/orveli-smoke-browser.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Smoke browser
Exec=$WORK/fake-browser %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
NoDisplay=true
DESKTOP
cat >"$XDG_CONFIG_HOME/mimeapps.list" <<MIME
[Default Applications]
x-scheme-handler/http=orveli-smoke-browser.desktop
x-scheme-handler/https=orveli-smoke-browser.desktop
MIME
printf '%s\n' "
  const until = async (test, what) => {
    for (const end = Date.now() + 20000; !test(); await new Promise((done) => setTimeout(done, 50)))
      if (Date.now() > end) throw new Error('timed out waiting for ' + what);
  };
  const pause = (ms) => new Promise((done) => setTimeout(done, ms));
  await until(() => document.body.dataset.ready === 'true', 'the page');
  const start = location.href;
  location.href = 'https://example.com/by-location';
  await pause(300);
  const refresh = document.createElement('meta');
  refresh.httpEquiv = 'refresh';
  refresh.content = '0;url=https://example.com/by-refresh';
  document.head.append(refresh);
  await pause(700);
  window.open('https://example.com/by-open');
  const synthetic = document.createElement('a');
  synthetic.href = 'https://example.com/by-script-click';
  document.body.append(synthetic);
  synthetic.click();
  for (let i = 0; i < 20; i++) location.assign('https://example.com/by-loop-' + i);
  await pause(1500);
  const link = document.createElement('a');
  link.href = 'https://example.com/by-user';
  link.textContent = 'click';
  link.style.cssText = 'position:fixed;inset:0;z-index:2147483647;display:block;background:#fff';
  let clicked = false;
  link.addEventListener('click', () => { clicked = true; });
  document.body.append(link);
  await fetch('/ipc/shell_set_title', { method: 'POST', body: JSON.stringify({ title: 'click - Orveli' }) });
  await until(() => clicked, 'the click');
  await pause(1500);
  return { stayed: location.href === start };" >"$WORK/links.js"
: >"$LOG"
ORVELI_PAGE_SCRIPT=$WORK/links.js "$BINARY" >"$WORK/links.out" 2>"$LOG" &
APP_PID=$!
WINDOW=""
clicked=""
for _ in $(seq 1 300); do
  kill -0 "$APP_PID" 2>/dev/null || break
  [[ -z "$WINDOW" ]] && WINDOW=$(main_window)
  if [[ -n "$WINDOW" && -z "$clicked" && "$(xdotool getwindowname "$WINDOW" 2>/dev/null)" == "click - Orveli" ]]; then
    sleep 0.3
    xdotool windowfocus --sync "$WINDOW" mousemove --window "$WINDOW" 200 200 click 1 2>/dev/null
    clicked=1
  fi
  sleep 0.1
done
wait "$APP_PID"
APP_PID=""
[[ "$(cat "$WORK/links.out")" == '{"stayed":true}' ]] && pass "the page stayed at home through every scripted navigation" ||
  fail "the link page script gave: $(cat "$WORK/links.out") $(grep -v '^command' "$LOG")"
[[ "$(cat "$LAUNCHES")" == "https://example.com/by-user" ]] &&
  pass "only the user's click reached the system's browser" ||
  fail "the system's browser was given: $(tr '\n' ' ' <"$LAUNCHES")"

if ((FAILURES == 0)); then
  echo "PASS gtk-smoke"
  exit 0
fi
echo "FAIL gtk-smoke: $FAILURES check(s) failed"
exit 1
