#!/usr/bin/env bash
# The Debian package: CPack builds it from the build tree, its control data name the
# program and real Debian 12 packages, and dpkg installs it into a fresh root folder
# (no package database, nothing else installed there) from which it runs.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

(cd "$build" && cpack -G DEB -B "$tmp/out" --config "$build/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1) \
  || { cat "$tmp/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$(ls "$tmp"/out/tonaric_*.deb)

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tonaric ] || fail "package name $(field Package)"
[ "$(field Version)" = 1.1.1 ] || fail "package version $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
# Every dependency names a Debian package that this Debian system knows as installed.
depends=$(field Depends)
for pkg in libqt6widgets6 libqt6core6 libstdc++6; do
  echo "$depends" | grep -q "\b$pkg\b" || fail "Depends lacks $pkg: $depends"
done
IFS=',' read -ra groups <<<"$depends"
for group in "${groups[@]}"; do
  name=$(echo "$group" | sed 's/([^)]*)//; s/|.*//; s/ //g')
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' \
    || fail "dependency $name is not a package of this system"
done

# A fresh root: dpkg installs into it with its own, empty package database.
root=$tmp/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i "$deb" >"$tmp/dpkg.log" 2>&1 \
  || { cat "$tmp/dpkg.log" >&2; fail "dpkg could not install the package"; }
dpkg --root="$root" -s tonaric | grep -q '^Status: install ok installed' || fail "dpkg does not list tonaric as installed"
check_tree "$root/usr" "$tmp"
