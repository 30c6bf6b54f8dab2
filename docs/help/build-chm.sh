#!/usr/bin/env bash
# Compiles the help pages into brivel.chm with chmcmd (Debian: fp-utils-3.2.2).
# The pages are kept in UTF-8; the compiled file holds them in Windows-1251, the
# code page of its language (0x419), which every HTML Help viewer expects.
# chmcmd stamps the time into the file (and leaves a byte of its memory in it), so
# two builds of the same pages differ: brivel.chm.sha256 records the pages the
# committed file was built from, and while they and the file are as recorded the
# committed file is kept as it is.
# Usage: build-chm.sh [output file]   (default: brivel.chm beside this script)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$(realpath -m "${1:-$here/brivel.chm}")"
mapfile -t pages < <(cd "$here" && LC_ALL=C ls -1 -- *.html *.css *.hhc *.hhk *.hhp)
record="$here/brivel.chm.sha256"

# The pages' and the help file's checksums, in a fixed order.
checksums() { (cd "$here" && LC_ALL=C sha256sum "${pages[@]}" brivel.chm); }

if [ "$out" = "$here/brivel.chm" ] && [ -f "$out" ] && [ -f "$record" ] &&
  [ "$(checksums)" = "$(cat "$record")" ]; then
  echo "build-chm: the pages are unchanged; $out kept"
  exit 0
fi

if ! command -v chmcmd >/dev/null 2>&1; then
  echo "build-chm: chmcmd is missing; install it with: sudo apt-get install fp-utils-3.2.2" >&2
  exit 1
fi

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

for f in "${pages[@]}"; do
  # iconv fails on a character Windows-1251 cannot hold: the build stops there.
  sed 's/charset=utf-8/charset=windows-1251/' "$here/$f" | iconv -f UTF-8 -t WINDOWS-1251 \
    >"$stage/$f"
done

(cd "$stage" && chmcmd --verbosity 1 brivel.hhp >chmcmd.log 2>&1) || {
  cat "$stage/chmcmd.log" >&2
  exit 1
}
cp "$stage/brivel.chm" "$out"
if [ "$out" = "$here/brivel.chm" ]; then checksums >"$record"; fi
echo "build-chm: wrote $out"
