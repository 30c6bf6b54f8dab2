#!/usr/bin/env bash
# The real program under a virtual X server of its own, driven by keys alone:
# answers named Да and Нет at three levels, so that one cannot be stored as it
# stands; the save offers the automatic fix, which is taken; the name is typed
# without its extension; the file is opened again from the dialog, and its
# window's caption carries no " *".
# Usage: fix_at_save.sh <brivel>
# Exit code 77 (skipped) when Xvfb, xdotool or python3 is missing (session.sh).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
brivel="$1"
# shellcheck source=session.sh
source "$here/session.sh"
start "$brivel"

# Cyrillic letters as keys, one at a time: typed as text, some get lost.
say() {
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    sleep 0.15
  done
  sleep 0.2
}
yes_() { say shift+Cyrillic_de Cyrillic_a; }
no_() { say shift+Cyrillic_en Cyrillic_ie Cyrillic_te; }
back() { keys Tab; type "$1"; keys shift+Tab shift+Tab; }

new_base_as_author
keys Insert
yes_
back "Level 1?"
keys Insert
yes_
back "Level 2?"
keys Insert
yes_
back "Level 3."
keys Return
no_
back "Level 3, no."
# The last Нет moves up beside its parent: a Да under Да followed by a Нет.
keys alt+Left
# The base's comment, on the root: the caption then names the base.
keys Home F2 Tab
type "Three levels."
keys shift+Tab shift+Tab
base="$work/yes-no"
keys ctrl+s
dialog
type "$base"
keys Return
# The refusal: its default button is the automatic fix, which saves.
dialog
keys Return
for _ in $(seq 50); do [ -f "$base.bz" ] && break; sleep 0.1; done
[ -f "$base.bz" ] || { echo "e2e: the base was not saved as $base.bz" >&2; exit 1; }
refocus
keys ctrl+o
dialog
type "$base.bz"
keys Return
refocus
sleep 1
caption="$(xdotool getwindowname "$window")"
case "$caption" in
  *" *"*) echo "e2e: the reopened base reads as changed: $caption" >&2; exit 1 ;;
  *"База знаний - "*) ;;
  *) echo "e2e: the reopened base is not the active window: $caption" >&2; exit 1 ;;
esac
names="$(iconv -f WINDOWS-1251 -t UTF-8 "$base.bz" | cut -d'|' -f1 | tr '\r\n' '  ')"
case "$names" in
  *"Да"$'\u00AD'*) ;;  # the fix's invisible mark
  *) echo "e2e: no name was fixed: $names" >&2; exit 1 ;;
esac
echo "e2e: the fix was offered and taken at Save; saved as .bz, reopened unchanged ($caption)"
