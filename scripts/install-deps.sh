#!/usr/bin/env bash
# Installs, with apt-get, whatever a Debian 12 machine lacks to build and test Brivel.
# Quiet when everything is already there.
set -euo pipefail

# What each command of the Makefile and .ci/run needs, beyond what the ones
# before it bring; everything is installed, so any of them works from nothing.
packages=(
  # make build / make run: the compilers, CMake and the libraries (the test and
  # benchmark libraries too: one configure serves every target)
  g++ make cmake pkg-config
  qt6-base-dev qt6-translations-l10n libgl-dev libmspack-dev libfontconfig-dev
  qt6-svg-dev qt6-image-formats-plugins
  libsodium-dev libgraphviz-dev libhunspell-dev hunspell-ru
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-wine xdg-utils
  # make test: the keyboard runs under Xvfb, the PDF checks, the web page in a browser
  xvfb xdotool poppler-utils chromium nodejs
  # make format-check, make fuzz, make fuzz-replay; llvm brings llvm-symbolizer,
  # without which sanitizer and fuzz reports name no functions
  clang clang-format libclang-rt-14-dev llvm
  # make package (CPack needs file) and scripts/check-package.sh (the desktop
  # entry, the file types, and gio for what a double-click opens)
  dpkg-dev file desktop-file-utils shared-mime-info libglib2.0-bin
  # the history commands' tests: git runs the program as its merge driver
  git
)
# The web page's tests drive chromium from node; npm comes with some builds of nodejs.
command -v npm >/dev/null 2>&1 || packages+=(npm)

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: this script needs Debian's apt-get and dpkg." >&2
  echo "install-deps: please install by hand: ${packages[*]}" >&2
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
      echo "install-deps: missing packages (${missing[*]}); run this script as root." >&2
      exit 1
    fi
  fi
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Each command a check relies on, there after all: a check never skips for
# want of a tool without saying so.
for c in file gio update-mime-database update-desktop-database desktop-file-validate \
  llvm-symbolizer clang-format Xvfb xdotool pdftotext chromium node; do
  command -v "$c" >/dev/null 2>&1 || {
    echo "install-deps: $c is still missing after the install." >&2
    exit 1
  }
done
