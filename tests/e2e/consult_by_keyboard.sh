#!/usr/bin/env bash
# The real program under a virtual X server of its own, driven by keys alone:
# it opens an example, is answered down to a conclusion, and is closed as by the
# window's close button; the session saved on the way out tells where it ended.
# Usage: consult_by_keyboard.sh <brivel> <examples folder>
# Exit code 77 (skipped) when Xvfb, xdotool or python3 is missing (session.sh).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
brivel="$1"
example="$2/pc-diagnosis.bz"
# shellcheck source=session.sh
source "$here/session.sh"
start "$brivel" "$example"

# Choice 1 "Ничего не происходит", then "Да" and "Нет" by their letters: a conclusion.
keys 1 y n
# Closed as by the window's close button: the program asks about the session.
python3 "$here/close_window.py" "$window"
sleep 0.5
# The session prompt: Yes, then the file name in the save dialog.
session="$work/end.ses"
keys Return
xdotool type --delay 30 "$session"
keys Return

quits
[ -f "$session" ] || { echo "e2e: no session was saved" >&2; exit 1; }
expected="$(printf '%s\r\nНет\r\n4\r\nНачало\r\nНичего не происходит\r\nИндикатор горит\r\nНет\r\n' "$example")"
actual="$(iconv -f WINDOWS-1251 -t UTF-8 "$session")"
expect_text "the session is not the one answered" "$expected" "$actual"
echo "e2e: consulted by keyboard to a conclusion and quit"
