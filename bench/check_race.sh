#!/usr/bin/env bash
# quenvik-verify --check while a folder of the checked tree is swapped for a link to a folder
# outside it and back, over and over. The checksum file holds the outside file's SHA-256 under
# the tree's name, so a check that reads the tree's file says "changed:" and one that was led
# outside says "OK:". Prints how many checks ran, were led outside, said missing or unreadable.
# Not a test: a race harness to run by hand (the opens below the directory must keep "led
# outside" at 0).
#
# Usage: bench/check_race.sh QUENVIK_VERIFY [CHECKS]   (CHECKS default 2000)
set -euo pipefail

TOOL=${1:?the quenvik-verify to try}
CHECKS=${2:-2000}
WORK=$(mktemp -d)
trap 'kill "$SWAPPER" 2>/dev/null || true; rm -rf "$WORK"' EXIT

mkdir -p "$WORK/d/sub" "$WORK/outside"
echo inside > "$WORK/d/sub/f"
echo outside > "$WORK/outside/f"
# The same name 100 times: each line one open of the name.
sum=$(sha256sum "$WORK/outside/f" | cut -d' ' -f1)
for _ in $(seq 100); do echo "$sum  sub/f"; done > "$WORK/sums"

# The swap: the folder moved away and a link put in its place, then back.
(
    cd "$WORK/d"
    while :; do
        mv sub real && ln -s ../outside sub && rm sub && mv real sub
    done
) 2>/dev/null &
SWAPPER=$!

outside=0 missing=0 unreadable=0 checked=0
while ((checked < CHECKS)); do
    out=$("$TOOL" --check "$WORK/sums" --verbose "$WORK/d" 2>/dev/null || true)
    outside=$((outside + $(grep -c '^OK: ' <<<"$out" || true)))
    missing=$((missing + $(grep -c '^missing: ' <<<"$out" || true)))
    unreadable=$((unreadable + $(grep -c '^unreadable: ' <<<"$out" || true)))
    checked=$((checked + 100))
done
echo "checks: $checked  led outside: $outside  missing: $missing  unreadable: $unreadable"
