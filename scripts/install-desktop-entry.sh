#!/usr/bin/env bash
# Puts Orveli's desktop entry and icon in the user's own folders, so that file managers
# offer "Open with Orveli" for text files and the associations panel can make it the
# default application of a file type.
#
#   scripts/install-desktop-entry.sh [PROGRAM]    PROGRAM: the orveli executable (default:
#                                                 build/orveli, else orveli on the PATH)
#   scripts/install-desktop-entry.sh --remove     takes both away again
#
# Folders: $XDG_DATA_HOME (default ~/.local/share)/applications and
# .../icons/hicolor/scalable/apps. Nothing outside them is touched.
set -euo pipefail
cd "$(dirname "$0")/.."

id=com.corvane.orveli
data=${XDG_DATA_HOME:-$HOME/.local/share}
entry="$data/applications/$id.desktop"
icon="$data/icons/hicolor/scalable/apps/$id.svg"

refresh() {
  # Optional helpers of the desktop; without them the next login sees the change.
  command -v update-desktop-database >/dev/null && update-desktop-database -q "$data/applications" || true
  command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q -t "$data/icons/hicolor" 2>/dev/null || true
}

if [ "${1:-}" = --remove ]; then
  rm -f "$entry" "$icon"
  refresh
  echo "Removed $entry and $icon"
  exit 0
fi

program=${1:-}
if [ -z "$program" ]; then
  if [ -x build/orveli ]; then program=build/orveli
  elif command -v orveli >/dev/null; then program=$(command -v orveli)
  else
    echo "No orveli program found: build it first, or name it: $0 /path/to/orveli" >&2
    exit 2
  fi
fi
if [ ! -x "$program" ]; then
  echo "$program is not an executable program" >&2
  exit 2
fi
program=$(realpath "$program")
# The Exec key quotes arguments with double quotes, inside which \ " ` $ are escaped.
case "$program" in
  *[[:space:]\"\`\$\\%]*) exec_program="\"$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g')\"" ;;
  *) exec_program=$program ;;
esac

mkdir -p "$(dirname "$entry")" "$(dirname "$icon")"
cp assets/icon.svg "$icon"
# Text types that the editor's languages cover; file managers offer it for these.
types="text/plain;text/markdown;text/x-log;text/html;application/xhtml+xml;text/css;text/x-scss;text/x-sass;text/x-less;\
application/xml;text/xml;image/svg+xml;application/xslt+xml;application/json;application/x-yaml;application/toml;\
text/rust;text/x-rust;application/javascript;text/javascript;application/x-typescript;text/x-csrc;text/x-chdr;\
text/x-c++src;text/x-c++hdr;text/x-csharp;text/x-java;text/x-kotlin;text/x-go;application/x-php;application/x-ruby;\
text/x-swift;text/x-lua;text/x-dart;application/x-perl;text/x-r;text/x-python;text/x-python3;application/sql;\
application/x-shellscript;text/x-sh;application/x-powershell;application/x-msdos-program;text/x-ini;\
text/x-properties;text/csv;text/tab-separated-values;text/x-diff;text/x-patch;"
partial=$(mktemp "$entry.XXXXXX")
cat >"$partial" <<ENTRY
[Desktop Entry]
Type=Application
Version=1.4
Name=Orveli
GenericName=Text Editor
Comment=A fast, professional, skinnable text and code editor
Exec=$exec_program %F
TryExec=$program
Icon=$id
Terminal=false
StartupNotify=true
StartupWMClass=$id
Categories=Utility;TextEditor;
Keywords=text;editor;code;
MimeType=$types
ENTRY
chmod 644 "$partial"
mv "$partial" "$entry"
refresh
echo "Installed $entry (runs $program) and $icon"
