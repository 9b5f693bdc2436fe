#!/usr/bin/env bash
# Builds the Debian packages (CPack) from one Release build with the distribution's hardening
# flags (dpkg-buildflags): quenvik-verify_<version>_<arch>.deb, the terminal tool alone (no Qt, no
# window system), and quenvik_<version>_<arch>.deb, the window with the PDF module, which depends
# on it. Together they hold everything `cmake --install` installs, under /usr, their dependencies
# computed from the binaries.
# Usage: scripts/package.sh [BUILD_DIR]     (default: build-package; the .deb files are left there)
# Install with: sudo apt-get install ./BUILD_DIR/quenvik-verify_*.deb   (a server: the tool alone)
#          or:  sudo apt-get install ./BUILD_DIR/quenvik*_*.deb         (the window too)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
scripts/install-deps.sh
# The /usr prefix gives Debian's own folders (the PDF module in the multiarch library folder).
cmake -G Ninja -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DQUENVIK_BUILD_TESTS=OFF \
  -DQUENVIK_BUILD_BENCH=OFF -DQUENVIK_DISTRIBUTION_FLAGS=ON >/dev/null
ninja -C "$build"
(cd "$build" && cpack -G DEB)
ls "$build"/quenvik-verify_*.deb "$build"/quenvik_*.deb
