# The Debian packages (scripts/package.sh; cpack -G DEB in the build tree), one per installed
# component, from the same build and under /usr, with their dependencies computed from the
# binaries:
#   quenvik-verify  the terminal tool (component verify): no Qt, no window system, fit for a server;
#   quenvik         the window program with its printed report and the PDF module that
#                   quenvik-verify --pdf loads (component window); it depends on quenvik-verify.
# The maintainer and homepage come from the top CMakeLists.txt.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenvik)
set(CPACK_PACKAGE_VENDOR "The Quenvik project")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUENVIK_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
if(QUENVIK_BUILD_GUI)
  set(CPACK_COMPONENTS_ALL verify window)
else()
  set(CPACK_COMPONENTS_ALL verify)
endif()
set(CPACK_DEBIAN_VERIFY_PACKAGE_NAME quenvik-verify)
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME ${QUENVIK_PDF_PACKAGE})  # with the PDF module
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # <package>_<version>_<arch>.deb
# Each description's first line is the package's summary (no summary common to both is set);
# CPack indents the lines below it, an empty one parts paragraphs.
set(quenvik_about_the_run "Quenvik reads every file below a directory in one fixed order and computes a
CRC-32 over the contents: one cumulative value for the whole tree, compared
with the value recorded earlier, or one value per file. Records of a tree
show later which files changed, were added or went missing; SFV files serve
other checksum tools.")
set(CPACK_DEBIAN_VERIFY_DESCRIPTION "tell from a terminal whether a directory tree is unchanged
${quenvik_about_the_run}

This package holds quenvik-verify, the computation for terminals and
scripts, with exit statuses for match, mismatch and error. It needs no
window system. Its printed report (--pdf) comes with the package quenvik.
Quenvik never writes to the files it checks.")
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "tell whether a disk or directory tree is unchanged
${quenvik_about_the_run}

This package holds the window program quenvik, with printed reports, and
the module that prints the report of quenvik-verify --pdf. Quenvik never
writes to the files it checks.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUENVIK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUENVIK_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries the binaries link: the window needs the tool's package at this very
# version, the report's font (metric-compatible Arial), and Qt's own texts (the standard buttons,
# the Save, Open and Print dialogs, the names of keys in menus) in the user's language, without
# which those parts of a translated window stay English.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "quenvik-verify (= ${PROJECT_VERSION}), fonts-liberation, qt6-translations-l10n")
set(CPACK_DEBIAN_VERIFY_PACKAGE_RECOMMENDS "bash-completion")
set(CPACK_DEBIAN_VERIFY_PACKAGE_SUGGESTS "quenvik")
# Earlier versions held quenvik-verify in the package quenvik: an upgrade moves it over.
set(CPACK_DEBIAN_VERIFY_PACKAGE_BREAKS "quenvik (<< ${PROJECT_VERSION})")
set(CPACK_DEBIAN_VERIFY_PACKAGE_REPLACES "quenvik (<< ${PROJECT_VERSION})")
set(CPACK_STRIP_FILES ON)
# Debian's own files beside what the installation puts in place: compressed man pages, the
# copyright and the changelog of each package.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/QuenvikDebianFiles.cmake)
set(CPACK_QUENVIK_COPYRIGHT "2026 The Quenvik project")
include(CPack)
