#!/usr/bin/env bash
# Compiles the help pages into brivel.chm with chmcmd (Debian: fp-utils-3.2.2).
# The pages are kept in UTF-8; the compiled file holds them in Windows-1251, the
# code page of its language (0x419), which every HTML Help viewer expects.
# Usage: build-chm.sh [output file]   (default: brivel.chm beside this script)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$(realpath -m "${1:-$here/brivel.chm}")"

if ! command -v chmcmd >/dev/null 2>&1; then
  echo "build-chm: chmcmd is missing; install it with: sudo apt-get install fp-utils-3.2.2" >&2
  exit 1
fi

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

for f in "$here"/*.html "$here"/*.css "$here"/*.hhc "$here"/*.hhk "$here"/*.hhp; do
  # iconv fails on a character Windows-1251 cannot hold: the build stops there.
  sed 's/charset=utf-8/charset=windows-1251/' "$f" | iconv -f UTF-8 -t WINDOWS-1251 \
    >"$stage/$(basename "$f")"
done

(cd "$stage" && chmcmd --verbosity 1 brivel.hhp >chmcmd.log 2>&1) || {
  cat "$stage/chmcmd.log" >&2
  exit 1
}
cp "$stage/brivel.chm" "$out"
echo "build-chm: wrote $out"
