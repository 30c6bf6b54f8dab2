#!/usr/bin/env bash
# The real program killed while a new base holds unsaved edits: the next start
# offers them, «Восстановить» (Enter) and the access password bring them back
# in an editor, and a save writes them; nothing is left to offer afterwards.
# Usage: recover_after_kill.sh <brivel>
# Exit code 77 (skipped) when Xvfb, xdotool or python3 is missing (session.sh).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
brivel="$1"
# shellcheck source=session.sh
source "$here/session.sh"
# Kept a fifth of a second behind the last change.
mkdir -p "$XDG_CONFIG_HOME/Brivel"
printf '[History]\nRecoveryIntervalMs=200\n' >"$XDG_CONFIG_HOME/Brivel/Brivel.conf"
kept="$XDG_STATE_HOME/brivel/recovery"
start "$brivel"

new_base_as_author
keys Insert
type Start
keys Tab
type "Fever?"
keys shift+Tab shift+Tab
sleep 1
kill -9 "$app"
wait "$app" 2>/dev/null || true
app=""
ls "$kept"/*.rec >/dev/null 2>&1 || { echo "e2e: nothing was kept before the kill" >&2; exit 1; }

start "$brivel"
dialog
keys Return  # «Восстановить»
dialog
type marlok
keys Return
refocus
base="$work/recovered.bz"
keys ctrl+s
dialog
type "$base"
keys Return
for _ in $(seq 50); do [ -f "$base" ] && break; sleep 0.1; done
[ -f "$base" ] || { echo "e2e: the recovered base was not saved" >&2; exit 1; }
refocus
python3 "$here/close_window.py" "$window"
quits "a prompt after the save?"
expected="$(printf '%s\r\n' "Корневой элемент|||" "Start|Корневой элемент|Fever?|")"
actual="$(iconv -f WINDOWS-1251 -t UTF-8 "$base")"
expect_text "the recovered base is not the one typed" "$expected" "$actual"
if ls "$kept"/*.rec >/dev/null 2>&1; then
  echo "e2e: an entry outlived the save" >&2
  exit 1
fi
echo "e2e: unsaved edits killed with the program came back at the next start and were saved"
