#!/usr/bin/env bash
# Writes the expected exports of tests/golden anew from the current writers.
# Run it after changing an export on purpose, read the diff, and commit the
# files with the change. Usage: update-golden.sh [build folder] (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake --build "$build" --target test_exchange >/dev/null
BRIVEL_UPDATE_GOLDEN=1 "$build/tests/test_exchange" --gtest_filter='Examples/Golden.*' --gtest_brief=1
git status --short tests/golden
