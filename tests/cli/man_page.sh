#!/bin/bash
# The man page, installed under a prefix of its own, names files that are
# there, and no place outside that prefix.
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/opt/brivel"
cmake --install "$build" --prefix "$prefix" >/dev/null
page="$prefix/share/man/man1/brivel.1"
[ -f "$page" ] || { echo "man: no page at $page" >&2; exit 1; }
paths="$(grep -o '/[^ :,]*' "$page" | grep -v '^/$' || true)"
[ -n "$paths" ] || { echo "man: the page names no path" >&2; exit 1; }
status=0
while read -r path; do
  case "$path" in
    "$prefix"/*) [ -e "$path" ] || { echo "man: $path is not installed" >&2; status=1; } ;;
    *) echo "man: $path lies outside the prefix $prefix" >&2; status=1 ;;
  esac
done <<<"$paths"
[ "$status" = 0 ] && echo "man: every path under $prefix is there"
exit "$status"
