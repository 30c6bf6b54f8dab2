#!/usr/bin/env bash
# The real program under a virtual X server of its own, driven by keys alone:
# it opens an example, is answered down to a conclusion, and is closed as by the
# window's close button; the session saved on the way out tells where it ended.
# Usage: consult_by_keyboard.sh <brivel> <examples folder>
# Exit code 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
brivel="$1"
example="$2/pc-diagnosis.bz"
for tool in Xvfb xdotool python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "e2e: $tool is missing (Debian: xvfb, xdotool): skipped"
    exit 77
  fi
done

work="$(mktemp -d)"
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own, whichever number is free.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "e2e: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
# A fresh home: the access password is the documented default.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME"

"$brivel" "$example" >"$work/brivel.log" 2>&1 &
app=$!
window="$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" | head -1)"
[ -n "$window" ] || { echo "e2e: no window" >&2; exit 1; }
xdotool windowfocus --sync "$window"
sleep 1

# E2E_SHOTS=folder keeps a screenshot after every key, to see where a run went astray.
shots=0
keys() {
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    sleep 0.4
    if [ -n "${E2E_SHOTS:-}" ]; then
      shots=$((shots + 1))
      import -window root "$E2E_SHOTS/$shots-$k.png" || true
    fi
  done
}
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

for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
  echo "e2e: the program did not quit" >&2
  exit 1
fi
wait "$app" || { echo "e2e: the program failed" >&2; cat "$work/brivel.log" >&2; exit 1; }
app=""
[ -f "$session" ] || { echo "e2e: no session was saved" >&2; exit 1; }
expected="$(printf '%s\r\nНет\r\n4\r\nНачало\r\nНичего не происходит\r\nИндикатор горит\r\nНет\r\n' "$example")"
actual="$(iconv -f WINDOWS-1251 -t UTF-8 "$session")"
if [ "$actual" != "$expected" ]; then
  echo "e2e: the session is not the one answered:" >&2
  printf '%s\n' "$actual" >&2
  exit 1
fi
echo "e2e: consulted by keyboard to a conclusion and quit"
