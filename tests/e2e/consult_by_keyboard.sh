#!/usr/bin/env bash
# The real program under a virtual X server of its own, driven by keys alone:
# «Новая сессия» (Ctrl+Shift+N) opens an example, which is answered down to a
# conclusion; the consultation saves the session
# without closing (Ctrl+Alt+S), restores it from the «Консультация» menu by its
# access letters, and is closed as by the window's close button; the session
# saved on the way out, of the restored window, tells where it ended.
# Usage: consult_by_keyboard.sh <brivel> <examples folder>
# Exit code 77 (skipped) when Xvfb, xdotool or python3 is missing (session.sh).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
brivel="$1"
example="$2/pc-diagnosis.bz"
# shellcheck source=session.sh
source "$here/session.sh"
start "$brivel"
keys ctrl+shift+n
dialog
xdotool type --delay 30 "$example"
keys Return
refocus
shot 4-consultation-started

# Choice 1 "Ничего не происходит", then "Да" and "Нет" by their letters: a conclusion.
keys 1 y n
expected="$(printf '%s\r\nНет\r\n4\r\nНачало\r\nНичего не происходит\r\nИндикатор горит\r\nНет\r\n' "$example")"

# «Сохранить сессию»: the first time it asks where; the window stays.
middle="$work/middle.ses"
keys ctrl+alt+s
dialog
xdotool type --delay 30 "$middle"
keys Return
for _ in $(seq 50); do [ -f "$middle" ] && break; sleep 0.1; done
[ -f "$middle" ] || { echo "e2e: no session was saved without closing" >&2; exit 1; }
expect_text "the session saved is not the one answered" "$expected" \
  "$(iconv -f WINDOWS-1251 -t UTF-8 "$middle")"
refocus
shot 5-session-saved

# «Консультация» → «Восстановить сессию» by the access letters: a second window.
menu alt+Cyrillic_ka
shot 6-consult-menu
keys Cyrillic_ve
dialog
xdotool type --delay 30 "$middle"
keys Return
refocus
shot 7-session-restored

# Closed as by the window's close button: the saved window asks nothing, the
# restored one asks about its session.
python3 "$here/close_window.py" "$window"
sleep 0.5
# The session prompt: Yes, then the file name in the save dialog.
session="$work/end.ses"
keys Return
xdotool type --delay 30 "$session"
keys Return

quits
[ -f "$session" ] || { echo "e2e: no session was saved" >&2; exit 1; }
actual="$(iconv -f WINDOWS-1251 -t UTF-8 "$session")"
expect_text "the restored session is not the one answered" "$expected" "$actual"
echo "e2e: consulted by keyboard, saved and restored the session, and quit"
