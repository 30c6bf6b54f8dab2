#!/usr/bin/env bash
# The real program under a virtual X server of its own, driven by keys alone:
# a Markdown outline another editor wrote ("*" bullets, four blanks a level)
# with answers named Да and Нет at two levels, so that it cannot be stored as
# it stands, is imported from "Файл" → "Импорт"; it opens unsaved, the offer
# of the automatic fix is taken, and the base is saved and holds the renames.
# Usage: import_fix.sh <brivel>
# Exit code 77 (skipped) when Xvfb, xdotool or python3 is missing (session.sh).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
brivel="$1"
# shellcheck source=session.sh
source "$here/session.sh"
python3 "$here/russian_keys.py" Cyrillic_ef Cyrillic_i
start "$brivel"

outline="$work/natural.md"
printf '%s\n' '* Простуда' '    > Есть жар?' '    * Да' '        > Кашель?' '        * Да' \
  '            * Грипп' '            * ОРВИ' '        * Нет' '    * Нет' >"$outline"

# Author mode, then "Файл" → "Импорт" → "Markdown…", the third of its items.
menu alt+Cyrillic_er
keys Down Return
dialog
type marlok
keys Return
refocus
menu alt+Cyrillic_ef
keys Cyrillic_i Down Down Return
dialog
type "$outline"
keys Return
# The refusal of the file as it stands asks one question; its default, Да, fixes.
dialog
keys Return
refocus
caption="$(xdotool getwindowname "$window")"
case "$caption" in
  *"Простуда"*" *"*) ;;
  *) echo "e2e: the import did not open as an unsaved base: $caption" >&2; exit 1 ;;
esac
base="$work/natural"
keys ctrl+s
dialog
type "$base"
keys Return
for _ in $(seq 50); do [ -f "$base.bz" ] && break; sleep 0.1; done
[ -f "$base.bz" ] || { echo "e2e: the base was not saved as $base.bz" >&2; exit 1; }
names="$(iconv -f WINDOWS-1251 -t UTF-8 "$base.bz" | cut -d'|' -f1,2 | tr '\r\n' '  ')"
case "$names" in
  *"Да"$'\u00AD''|Да'*) ;;  # the inner Да, told apart by the fix's invisible mark
  *) echo "e2e: the fix was not made: $names" >&2; exit 1 ;;
esac
echo "e2e: the outline opened unsaved, the fix was taken, and it saved as .bz"
