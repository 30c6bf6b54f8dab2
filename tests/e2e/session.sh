# Shared by the keyboard runs: sourced, it makes a virtual X server and a fresh
# home of their own, and gives the steps a run is written in. A run calls
# `start` with the program's command line, then `keys`, `type`, `menu`, `dialog`,
# `refocus`, `new_base_as_author` and `expect_text`; `$work` is its scratch folder, `$app` the program, `$window` its
# main window. Exit code 77 (skipped) when Xvfb, xdotool or python3 is missing.

for tool in Xvfb xdotool python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "e2e: $tool is missing (Debian: xvfb, xdotool): skipped"
    exit 77
  fi
done

# A step that fails says which it was, functions' steps included.
set -E
trap 'echo "e2e: line $LINENO failed: $BASH_COMMAND" >&2' ERR

work="$(mktemp -d)"
xvfb=""
app=""
wm=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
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
# The Russian letters the runs press, on keys of their own (see the script).
python3 "$(dirname "${BASH_SOURCE[0]}")/russian_keys.py" Cyrillic_a Cyrillic_de Cyrillic_en \
  Cyrillic_er Cyrillic_ie Cyrillic_te Cyrillic_ka Cyrillic_ve
# A fresh home: the access password is the documented default.
# Recovery and versions are kept there too, never in the user's own folders.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=xcb
export XDG_STATE_HOME="$work/home/.local/state" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME"
# E2E_WM=openbox (say) runs the program under a window manager, as a user has it.
if [ -n "${E2E_WM:-}" ]; then
  "$E2E_WM" >"$work/wm.log" 2>&1 &
  wm=$!
  sleep 1
fi

# Starts the program with the given command line and waits for its window.
start() {
  "$@" >"$work/brivel.log" 2>&1 &
  app=$!
  window="$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" | head -1 || true)"
  [ -n "$window" ] || { echo "e2e: no window" >&2; exit 1; }
  xdotool windowfocus --sync "$window"
  sleep 1
}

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
# E2E_SHOT=prefix keeps a screenshot of the named moments: prefix + name + .png.
shot() {
  if [ -n "${E2E_SHOT:-}" ]; then sleep 0.3; import -window root "$E2E_SHOT$1.png" || true; fi
}
type() {
  xdotool type --delay 40 "$1"
  sleep 0.3
}

# Waits for a dialog (a second window of the program) and gives it the keys.
dialog() {
  local shown=""
  for _ in $(seq 100); do
    # Nothing found yet is no failure: the dialog may still be on its way.
    shown="$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vx "$window" |
      grep -vxF "${menus:-none}" | head -1 || true)"
    [ -n "$shown" ] && break
    sleep 0.1
  done
  [ -n "$shown" ] || { echo "e2e: no dialog came (line ${BASH_LINENO[0]})" >&2; exit 1; }
  xdotool windowfocus --sync "$shown"
  sleep 0.3
}
# Opens a menu by its access key, and goes on once it shows: keys sent before
# would reach the window under it.
menus=""  # the menus' own windows, which are no dialogs
menu() {
  # A program still busy starting may drop the key: it is pressed again.
  for _ in 1 2 3; do
    keys "$1"
    for _ in $(seq 30); do
      menus="$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -vx "$window" || true)"
      [ -n "$menus" ] && return
      sleep 0.1
    done
  done
  echo "e2e: the menu did not open (line ${BASH_LINENO[0]})" >&2
  exit 1
}
# Without a window manager the focus does not come back by itself from a dialog.
refocus() {
  sleep 0.3
  xdotool windowfocus --sync "$window"
  sleep 0.3
}

# Author mode ("Режим" by its access letter, "Эксперта", the default password),
# then a new base in an editor window.
new_base_as_author() {
  menu alt+Cyrillic_er
  keys Down Return
  dialog
  type marlok
  keys Return
  refocus
  keys ctrl+n
}

# Fails the run, showing what there was, when a file's text is not the one expected.
# Usage: expect_text WHAT EXPECTED ACTUAL
expect_text() {
  if [ "$3" != "$2" ]; then
    echo "e2e: $1:" >&2
    printf '%s\n' "$3" >&2
    exit 1
  fi
}

# Waits for the program to quit on its own; fails when it does not, or fails.
quits() {
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app" 2>/dev/null; then
    echo "e2e: the program did not quit${1:+ ($1)}" >&2
    exit 1
  fi
  wait "$app" || { echo "e2e: the program failed" >&2; cat "$work/brivel.log" >&2; exit 1; }
  app=""
}
