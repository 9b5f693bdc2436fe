#!/usr/bin/env bash
# Installs what is missing, builds, and starts the Quenvik window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display to show the window on. For a terminal, use: build/cli/quenvik-verify DIRECTORY" >&2
  exit 1
fi
exec build/app/quenvik "$@"
