# Sourced by the desktop-window smoke scripts once they run under Xvfb: a scratch folder
# ($WORK, removed on exit, the program killed if it still runs as $APP_PID) holding a home,
# configuration, data and cache folders of the script's own and drive C, and the fail/pass
# reporting that counts $FAILURES. Usage: smoke_sandbox <name of the scratch folder>.
smoke_sandbox() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  APP_PID=""
  trap 'smoke_cleanup' EXIT
  export HOME=$WORK/home
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
  export ORVELI_DRIVES="C=$WORK/drive"
  export ORVELI_TRACE_COMMANDS=1
  unset ORVELI_PAGE_SCRIPT
  mkdir -p "$HOME" "$WORK/drive"
  LOG=$WORK/stderr.log
  FAILURES=0
}

smoke_cleanup() {
  [[ -n "$APP_PID" ]] && kill -KILL "$APP_PID" 2>/dev/null
  rm -rf "$WORK"
}

fail() {
  echo "  not ok: $*"
  FAILURES=$((FAILURES + 1))
}

pass() {
  echo "  ok: $*"
}
