#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (widget tests run offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Warnings are errors here, so that a change that adds one does not pass.
scripts/build.sh -DQUENVIK_WERROR=ON
ctest --test-dir build --output-on-failure -j2
