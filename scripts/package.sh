#!/usr/bin/env bash
# Builds the Debian package quenvik_<version>_<arch>.deb (CPack) from a Release build: everything
# `cmake --install` installs, under /usr, its dependencies computed from the binaries.
# Usage: scripts/package.sh [BUILD_DIR]     (default: build-package; the .deb is left there)
# Install it with: sudo apt-get install ./BUILD_DIR/quenvik_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}
scripts/install-deps.sh
# The /usr prefix gives Debian's own folders (the PDF module in the multiarch library folder).
cmake -G Ninja -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DQUENVIK_BUILD_TESTS=OFF \
  -DQUENVIK_BUILD_BENCH=OFF >/dev/null
ninja -C "$build"
(cd "$build" && cpack -G DEB)
ls "$build"/quenvik_*.deb
