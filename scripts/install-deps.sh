#!/usr/bin/env bash
# Installs, with apt-get, whatever a Debian 12 machine lacks to build and test Brivel.
# Quiet when everything is already there.
set -euo pipefail

packages=(
  g++ make cmake pkg-config
  qt6-base-dev qt6-translations-l10n libgl-dev libmspack-dev libfontconfig-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-wine xdg-utils xvfb xdotool
  poppler-utils
  clang clang-format libclang-rt-14-dev
  libsodium-dev libgraphviz-dev
  dpkg-dev desktop-file-utils
  git
  chromium nodejs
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
[ ${#missing[@]} -eq 0 ] && exit 0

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
