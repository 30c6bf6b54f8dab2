#!/usr/bin/env bash
# Fails when a source includes a layer above its own or a sibling feature.
# Layers, lowest first: platform, model, the features' QtCore-only pieces
# (consult/engine, diagram/layout, history/engine), then the features (consult,
# editor, diagram, exchange, history: siblings, none includes another), then shell. A test ranks
# as the folder it tests (tests/help tests platform's help viewer); the test
# support ranks as the model and serves every test.
# `--map` prints the include map instead: "from -> to  count".
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
  case "$1" in
    platform) echo 0 ;;
    model | support) echo 1 ;;
    consult/engine | diagram/layout | history/engine) echo 2 ;;
    consult | editor | diagram | exchange | history) echo 3 ;;
    shell) echo 4 ;;
    *) echo "" ;;
  esac
}

# "path:included" for every quoted include under src/ and tests/.
includes() {
  find src tests -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
    xargs -0 -r grep -H -o '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"' |
    sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"$/:\1/'
}

# The layer of a path below src/ or tests/: its first folder, or the QtCore-only
# subfolder of a feature.
layer() {
  case "$1" in
    consult/engine/* | diagram/layout/* | history/engine/*) local rest=${1#*/} && echo "${1%%/*}/${rest%%/*}" ;;
    *) echo "${1%%/*}" ;;
  esac
}

failed=0
declare -A edges=()
while IFS=: read -r file included; do
  from=$(layer "${file#*/}")
  [[ "$file" == tests/help/* ]] && from=platform
  [[ "$included" == */* ]] || continue  # beside the file, in its own folder
  to=$(layer "$included")
  [ "$from" = "$to" ] && continue
  edges["$from -> $to"]=$((${edges["$from -> $to"]:-0} + 1))
  [[ "$file" == tests/* && "$to" == support ]] && continue
  from_rank=$(rank "$from") to_rank=$(rank "$to")
  if [ -z "$from_rank" ] || [ -z "$to_rank" ]; then
    echo "check-layers: $file includes $included: no layer is known for '$([ -z "$from_rank" ] && echo "$from" || echo "$to")'" >&2
    failed=1
  elif [ "$to_rank" -ge "$from_rank" ]; then
    kind="a layer above its own"
    [ "$to_rank" -eq "$from_rank" ] && kind="a sibling"
    echo "check-layers: $file includes $included: $from may not include $to ($kind)" >&2
    failed=1
  fi
done < <(includes)

if [ "${1:-}" = "--map" ]; then
  for edge in "${!edges[@]}"; do printf '%-22s %s\n' "$edge" "${edges[$edge]}"; done | sort
  exit 0
fi
exit $failed
