#!/usr/bin/env bash
# The exported web page of a consultation in Debian's chromium, headless,
# driven by playwright-core (which never fetches a browser of its own).
# Usage: run.sh BRIVEL EXAMPLES [SHOTS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v node >/dev/null || ! command -v npm >/dev/null || [ ! -x /usr/bin/chromium ]; then
  echo "web tests skipped: node, npm or /usr/bin/chromium missing" >&2
  exit 77
fi
cd "$here"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
BRIVEL="$1" EXAMPLES="$2" SHOTS="${3:-}" WORK="$work" node --test page.test.js
