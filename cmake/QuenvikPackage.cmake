# The Debian package (scripts/package.sh; cpack -G DEB in the build tree): everything
# `cmake --install` installs, under /usr, with its dependencies computed from the binaries.
# The package's name, maintainer and homepage come from the top CMakeLists.txt.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenvik)
set(CPACK_PACKAGE_VENDOR "The Quenvik project")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUENVIK_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tell whether a disk or directory tree is unchanged")
# The long description below the summary; CPack indents its lines, an empty one parts paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quenvik reads every file below a directory in one fixed order and computes a
CRC-32 over the contents: one cumulative value for the whole tree, compared
with the value recorded earlier, or one value per file. Records of a tree
show later which files changed, were added or went missing; SFV files serve
other checksum tools.

The package holds the window program quenvik, with printed reports, and
quenvik-verify, the same computation for terminals and scripts, with exit
statuses for match, mismatch and error. Quenvik never writes to the files it
checks.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quenvik_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUENVIK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUENVIK_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no binary links: the report's font (metric-compatible Arial), and Qt's own texts (the
# standard buttons, the Save, Open and Print dialogs, the names of keys in menus) in the user's
# language, without which those parts of a translated window stay English.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")
# Completion in bash.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
set(CPACK_STRIP_FILES ON)
# Debian's own files beside what the installation puts in place: compressed man pages, the
# copyright and the changelog.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/QuenvikDebianFiles.cmake)
set(CPACK_QUENVIK_COPYRIGHT "2026 The Quenvik project")
include(CPack)
