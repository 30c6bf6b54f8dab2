#!/usr/bin/env bash
# The real program under a virtual X server of its own, driven by keys alone:
# Author mode, a new base built with Insert, Enter, typing and Alt+arrows, one
# step undone, saved, and the program closed as by the window's close button,
# which asks nothing once the base is saved.
# Usage: edit_by_keyboard.sh <brivel>
# Exit code 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
brivel="$1"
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

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "e2e: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
# A fresh home: the access password is the documented default.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME"

"$brivel" >"$work/brivel.log" 2>&1 &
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
type() {
  xdotool type --delay 40 "$1"
  sleep 0.3
}
# A new node's name over the default the name field holds selected, its
# question, and back to the tree.
node() {
  type "$1"
  keys Tab
  type "$2"
  keys shift+Tab shift+Tab
}

# Waits for a dialog (a second window of the program) and gives it the keys.
dialog() {
  local shown=""
  for _ in $(seq 50); do
    shown="$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vx "$window" | head -1)"
    [ -n "$shown" ] && break
    sleep 0.1
  done
  [ -n "$shown" ] || { echo "e2e: no dialog came" >&2; exit 1; }
  xdotool windowfocus --sync "$shown"
  sleep 0.3
}
# Without a window manager the focus does not come back by itself from a dialog.
refocus() {
  sleep 0.3
  xdotool windowfocus --sync "$window"
  sleep 0.3
}

# "Режим" by its access letter, "Эксперта", the default password.
keys alt+Cyrillic_er Down Return
dialog
type marlok
keys Return
refocus
keys ctrl+n
keys Insert
node Start "Fever?"
keys Insert
node Yes "It is flu."
keys Return
node No "It is a cold."
# A third answer beside No, indented under it and outdented again; the
# outdent undone leaves it under No.
keys Return
node Maybe "Ask again."
keys alt+Right alt+Left ctrl+z
keys Home F2
type Flu
keys Tab
type Example
keys shift+Tab shift+Tab
base="$work/flu.bz"
keys ctrl+s
dialog
type "$base"
keys Return
for _ in $(seq 50); do [ -f "$base" ] && break; sleep 0.1; done
[ -f "$base" ] || { echo "e2e: the base was not saved" >&2; exit 1; }
refocus

# Saved and not changed since: the close asks nothing, and the program quits.
python3 "$here/close_window.py" "$window"
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
  echo "e2e: the program did not quit (a prompt after the save?)" >&2
  exit 1
fi
wait "$app" || { echo "e2e: the program failed" >&2; cat "$work/brivel.log" >&2; exit 1; }
app=""
expected="$(printf '%s\r\n' "Flu||Example|" "Start|Flu|Fever?|" "Yes|Start|It is flu.|" \
  "No|Start|It is a cold.|" "Maybe|No|Ask again.|")"
actual="$(cat "$base")"
if [ "$actual" != "$expected" ]; then
  echo "e2e: the base is not the one typed:" >&2
  printf '%s\n' "$actual" >&2
  exit 1
fi
echo "e2e: built a base by keyboard, saved it and quit without a prompt"
