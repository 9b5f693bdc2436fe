#!/usr/bin/env bash
# Writes res/quenvik-48.png, res/quenvik-32.png and res/quenvik.svg from icon 128's design (res/IconDesign.h).
# Run it after changing the design and commit both files; the icon tests compare them with a
# fresh export.
# Usage: scripts/export-icon.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
[ -f "$build/build.ninja" ] || cmake -G Ninja -S . -B "$build" >/dev/null
ninja -C "$build" quenvik_icon_export
"$build/res/quenvik_icon_export" res
