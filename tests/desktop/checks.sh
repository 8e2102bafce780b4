# Checks shared by the install and package tests, run on an installed tree ($1 is its
# prefix) with a scratch folder ($2). Each failed check prints why and exits non-zero.
fail() { echo "FAILED: $*" >&2; exit 1; }

check_tree() {
  local prefix=$1 share=$1/share  # $2: a scratch folder
  for exe in tonaric tonaric-cli virtual-qs; do
    [ -x "$prefix/bin/$exe" ] || fail "bin/$exe is not installed"
  done
  for f in QS_ProgramBank QS_SoundKeyboardBank QS_SoundDrumBank; do
    cmp -s "$prefix/share/tonaric/$f" "$TONARIC_SOURCE_DIR/resources/$f" || fail "share/tonaric/$f is missing or differs"
  done

  # The desktop entry is valid, opens files, and names the icon and the MIME type
  # that are installed beside it.
  local entry=$share/applications/tonaric.desktop
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
  grep -qx 'Exec=tonaric %F' "$entry" || fail "the desktop entry does not pass files to tonaric"
  grep -qx 'Icon=tonaric' "$entry" || fail "the desktop entry names another icon"
  grep -qx 'MimeType=application/x-sysex;' "$entry" || fail "the desktop entry claims no SysEx files"

  # Small and large icons and the theme's usual sizes, each PNG of its folder's size,
  # and the scalable one.
  local s
  for s in 16 22 24 32 48 64 128 256; do
    local png=$share/icons/hicolor/${s}x${s}/apps/tonaric.png
    file "$png" | grep -q "PNG image data, $s x $s," || fail "$png is not a $s x $s PNG"
  done
  xmllint --noout "$share/icons/hicolor/scalable/apps/tonaric.svg" || fail "the SVG icon is not well-formed"
  grep -q '<svg ' "$share/icons/hicolor/scalable/apps/tonaric.svg" || fail "the scalable icon is no SVG"

  # The MIME type: compiled into a database of its own, .syx files and files that
  # start with the QS header are SysEx files.
  local mime=$2/mime
  mkdir -p "$mime/packages"
  cp "$share/mime/packages/tonaric.xml" "$mime/packages/"
  update-mime-database "$mime" >/dev/null 2>&1 || fail "update-mime-database rejects the MIME type"
  grep -qx '50:application/x-sysex:\*.syx' "$mime/globs2" || fail "*.syx does not map to application/x-sysex"
  grep -qa 'application/x-sysex' "$mime/magic" || fail "the QS header is not recognised"
  grep -qx 'application/x-sysex application/octet-stream' "$mime/subclasses" || fail "SysEx files are no octet streams"

  # Software centres read the name, organisation and version from the metainfo.
  local meta=$share/metainfo/tonaric.metainfo.xml
  xmllint --noout "$meta" || fail "the metainfo is not well-formed"
  [ "$(xmllint --xpath 'string(/component/releases/release/@version)' "$meta")" = 1.1.1 ] || fail "the metainfo names another version"
  [ "$(xmllint --xpath 'string(/component/developer_name)' "$meta")" = vemmar ] || fail "the metainfo names another organisation"
  [ "$(xmllint --xpath 'string(/component/launchable)' "$meta")" = tonaric.desktop ] || fail "the metainfo names another desktop entry"

  # The installed program runs from its tree and tells who it is; the command-line
  # tool documents its commands.
  local out
  out=$(env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen timeout 20 "$prefix/bin/tonaric" --version 2>/dev/null) \
    || fail "installed tonaric --version exits with an error"
  echo "$out" | grep -q 'Tonaric 1.1.1' || fail "installed tonaric --version prints: $out"
  env -u LD_LIBRARY_PATH timeout 20 "$prefix/bin/tonaric-cli" --help >/dev/null 2>&1 \
    || fail "installed tonaric-cli --help exits with an error"
  env -u LD_LIBRARY_PATH timeout 20 "$prefix/bin/virtual-qs" --help >/dev/null 2>&1 \
    || fail "installed virtual-qs --help exits with an error"
}
