#!/usr/bin/env bash
# The real program under a virtual X server of its own, driven by keys alone:
# Author mode, a second new editor whose keys go to its tree (not to the
# password), a base built there with Insert, Enter, typing, Enter and Esc from
# the fields and Alt+arrows, one step undone, two nodes selected with
# Shift+Up and deleted together, the popup opened by its key, saved, the
# empty editor closed, and the program closed as by the window's close
# button, which asks nothing once the base is saved.
# Usage: edit_by_keyboard.sh <brivel>
# Exit code 77 (skipped) when Xvfb, xdotool or python3 is missing (session.sh).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
brivel="$1"
# shellcheck source=session.sh
source "$here/session.sh"
start "$brivel"

# A new node's name over the default the name field holds selected, its
# question, and back to the tree by Esc.
node() {
  type "$1"
  keys Tab
  type "$2"
  keys Escape
}

new_base_as_author
# A second editor: what is typed next lands in its tree, not in «Пароль:».
keys ctrl+n
keys Insert
type Start
shot 1-second-editor-named
keys Tab
type "Fever?"
keys Escape
keys Insert
node Yes "It is flu."
keys Return
node No "It is a cold."
# A third answer beside No, indented under it and outdented again; the
# outdent undone leaves it under No.
keys Return
node Maybe "Ask again."
keys alt+Right alt+Left ctrl+z
# Two more answers beside Maybe, selected together with Shift+Up and deleted
# with one Delete.
keys Return
node Oops "Not wanted."
keys Return
node Again "Not wanted either."
keys shift+Up Delete
# The node popup by its key, closed again: nothing changes.
keys Menu
shot 2-node-popup
keys Escape
# Enter in the name field takes the name and gives the tree the keys back.
keys Home F2
type Flu
keys Return
keys F2 Tab
type Example
keys Escape
shot 3-base-built
base="$work/flu.bz"
keys ctrl+s
dialog
type "$base"
keys Return
for _ in $(seq 50); do [ -f "$base" ] && break; sleep 0.1; done
[ -f "$base" ] || { echo "e2e: the base was not saved" >&2; exit 1; }
refocus

# The first, empty editor: closed, its prompt answered Yes, the save dialog cancelled.
keys ctrl+Tab ctrl+w
dialog
keys Return
dialog
keys Escape
refocus

# Saved and not changed since: the close asks nothing, and the program quits.
python3 "$here/close_window.py" "$window"
quits "a prompt after the save?"
expected="$(printf '%s\r\n' "Flu||Example|" "Start|Flu|Fever?|" "Yes|Start|It is flu.|" \
  "No|Start|It is a cold.|" "Maybe|No|Ask again.|")"
actual="$(cat "$base")"
expect_text "the base is not the one typed" "$expected" "$actual"
echo "e2e: built a base by keyboard in a second editor, saved it and quit without a prompt"
