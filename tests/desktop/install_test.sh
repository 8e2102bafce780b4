#!/usr/bin/env bash
# The installed program: `cmake --install` into a fresh prefix lays out the programs,
# their data files, the desktop entry, the icons and the MIME type, and the installed
# tonaric runs from there.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
check_tree "$prefix" "$tmp"
