#!/usr/bin/env bash
# Configures and builds Quenvik into build/ (Ninja, ccache when present).
# Usage: scripts/build.sh [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
bench=OFF
dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null | grep -q "install ok installed" && bench=ON
cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENVIK_BUILD_BENCH="$bench" "$@" >/dev/null
ninja -C build
