# The Debian package: `cpack -G DEB` in a build tree (scripts/package does it) makes
# tonaric_<version>_<arch>.deb, installing under /usr what `cmake --install` installs.
set(CPACK_PACKAGE_NAME tonaric)
set(CPACK_PACKAGE_VENDOR vemmar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor and librarian for the Alesis QS synthesizers")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Tonaric keeps a library of the programs, effects, mixes and global settings\n"
  "of an Alesis QS6, QS7, QS8 or QSR, loads and saves it as SysEx bank files,\n"
  "gets banks from the synthesizer and sends them back over MIDI or its serial\n"
  "port, and edits every record in graphical editors.")
set(CPACK_PACKAGE_CONTACT "Tonaric developers <tonaric@vemmar.invalid>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tonaric)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' packages (Qt 6, RtMidi, the C++ runtime) are found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2")

include(CPack)
