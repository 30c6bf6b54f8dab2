#!/usr/bin/env bash
# Builds the Debian package, installs it with dpkg into a scratch root, checks
# what it holds and what it depends on, and starts the installed program once.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}

fail() {
  echo "check-package: $*" >&2
  exit 1
}

# A check that cannot run fails, before anything is built: "ok" means every
# part of it ran. CPack's package step needs file; the desktop entry, the file
# types and what a double-click opens need the rest.
for tool in file dpkg-deb desktop-file-validate update-mime-database update-desktop-database gio; do
  command -v "$tool" >/dev/null 2>&1 ||
    fail "$tool not found, so the package cannot be checked; scripts/install-deps.sh installs it"
done

rm -f "$BUILD"/brivel_*.deb
make package BUILD="$BUILD" >"$BUILD/check-package.log" 2>&1 || {
  cat "$BUILD/check-package.log" >&2
  fail "the package could not be built"
}
debs=("$BUILD"/brivel_*.deb)
[ -f "${debs[0]}" ] || fail "no package was built in $BUILD"
deb=${debs[0]}
echo "check-package: $deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# A root of its own, with an empty package database: the package's own files
# are installed as dpkg installs them; its dependencies are checked below.
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-not-root --force-depends --log=/dev/null -i "$deb" >"$root/dpkg.log" 2>&1 ||
  {
    cat "$root/dpkg.log" >&2
    fail "dpkg could not install the package"
  }

# Everything below /usr, nothing from the build tree.
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -E '^\./(usr(/.*)?)?$' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

expected=(
  usr/bin/brivel
  usr/libexec/brivel/brivel-layout
  usr/share/brivel/brivel.chm
  usr/share/applications/brivel.desktop
  usr/share/mime/packages/brivel.xml
  usr/share/icons/hicolor/scalable/apps/brivel.svg
  usr/share/doc/brivel/README.md
  usr/share/doc/brivel/examples/pc-diagnosis.bz
  usr/share/doc/brivel/examples/cold-or-flu.bz
  usr/share/doc/brivel/examples/desk-lamp.bz
  usr/share/doc/brivel/examples/desk-lamp.bz.extras
)
for f in "${expected[@]}"; do
  [ -s "$root/$f" ] || fail "missing or empty: /$f"
done
[ -x "$root/usr/bin/brivel" ] || fail "/usr/bin/brivel is not executable"
[ -x "$root/usr/libexec/brivel/brivel-layout" ] || fail "the diagram layout program is not executable"
cmp -s "$root/usr/share/brivel/brivel.chm" docs/help/brivel.chm || fail "the help is not the built one"
if readelf -d "$root/usr/bin/brivel" | grep -q -E 'RPATH|RUNPATH'; then
  fail "the installed program carries a library path of the build"
fi

# Every library the program names must come from a package it depends on (those
# packages bring what their libraries need in turn).
depends=$(dpkg-deb -f "$deb" Depends)
echo "check-package: Depends: $depends"
declare -A named=()
IFS=',' read -r -a fields <<<"$depends"
for field in "${fields[@]}"; do
  name=${field%%(*}
  name=${name// /}
  named[${name%%:*}]=1
done
for p in qt6-qpa-plugins qt6-translations-l10n; do
  [ -n "${named[$p]:-}" ] || fail "Depends lacks $p"
done
while read -r lib path; do
  [ -n "$path" ] || fail "$lib is not found on this machine"
  owner=""
  for candidate in "$path" "$(readlink -f "$path")" "${path#/usr}" "/usr$path"; do
    owner=$(dpkg-query -S "$candidate" 2>/dev/null | sed -n 1p | cut -d: -f1) && [ -n "$owner" ] && break
  done
  [ -n "$owner" ] || fail "no package owns $path ($lib)"
  [ -n "${named[$owner]:-}" ] || fail "$lib comes from $owner, which Depends does not name"
done < <(
  needed=$(readelf -d "$root/usr/bin/brivel" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  ldd "$root/usr/bin/brivel" | awk -v needed="$needed" '
    BEGIN { n = split(needed, list, "\n"); for (i = 1; i <= n; i++) want[list[i]] = 1 }
    $2 == "=>" && ($1 in want) { print $1, ($3 ~ /^\// ? $3 : "") }'
)

# The desktop entry and the file types as the desktop reads them.
desktop-file-validate "$root/usr/share/applications/brivel.desktop"
grep -q '^Exec=brivel %f$' "$root/usr/share/applications/brivel.desktop" ||
  fail "the desktop entry does not pass the file on"
mime=$(XDG_DATA_DIRS="$root/usr/share" update-mime-database "$root/usr/share/mime" 2>&1) ||
  fail "the file types do not build: $mime"
if grep -q -i -E 'error|fail|warning|invalid|unknown' <<<"$mime"; then fail "the file types: $mime"; fi
for glob in 'application/x-brivel-knowledge-base:\*\.bz' 'application/x-brivel-session:\*\.ses'; do
  grep -q -E "^[0-9]+:$glob(:|$)" "$root/usr/share/mime/globs2" || fail "no file type for $glob"
done
# What a double-click does, as GLib's opener sees it (it lists only programs on
# PATH). The caches are what Debian's triggers build on a real install.
update-desktop-database "$root/usr/share/applications"
mkdir -p "$root/home"
printf '%s\r\n' examples/cold-or-flu.bz "Начало" 1 "Начало" >"$root/home/a.SES"
for f in examples/cold-or-flu.bz:application/x-brivel-knowledge-base \
  "$root/home/a.SES":application/x-brivel-session; do
  file=${f%:*} type=${f##*:}
  seen=$(XDG_DATA_DIRS="$root/usr/share" XDG_DATA_HOME="$root/home" \
    gio info -a standard::content-type "$file" | sed -n 's/.*content-type: //p')
  [ "$seen" = "$type" ] || fail "$file is taken for $seen, not $type"
  opener=$(PATH="$root/usr/bin:$PATH" XDG_DATA_DIRS="$root/usr/share" XDG_DATA_HOME="$root/home" \
    XDG_CONFIG_HOME="$root/home" gio mime "$type" | sed -n 1p)
  [[ $opener == *brivel.desktop ]] || fail "$type does not open with the program: $opener"
done

# The installed program, started once headless on an installed example: it must
# come up and still be running when it is stopped (no crash, no early exit).
mkdir -p "$root/home"
log="$root/brivel.log"
rc=0
HOME="$root/home" XDG_RUNTIME_DIR="$root/home" QT_QPA_PLATFORM=offscreen \
  timeout 5 "$root/usr/bin/brivel" "$root/usr/share/doc/brivel/examples/pc-diagnosis.bz" \
  >"$log" 2>&1 || rc=$?
[ "$rc" -eq 124 ] || {
  cat "$log" >&2
  fail "the installed program ended with $rc instead of running"
}

if command -v lintian >/dev/null 2>&1; then
  echo "check-package: lintian (for information)"
  lintian "$deb" || true
else
  echo "check-package: lintian not found; its advice (for information only, never a failure) is not given"
fi
echo "check-package: ok"
