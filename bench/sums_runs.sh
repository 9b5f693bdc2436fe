#!/usr/bin/env bash
# Checksum files for others, page cache warm: quenvik-verify --sums (SHA-256, BLAKE2b, XXH128)
# over (1) 20,000 files of 1-16 KiB in 200 directories and (2) 1 GiB in 32 files, against the tool
# that writes each form over the same files in the same order (find | sort -z | xargs -0):
# sha256sum, b2sum and xxhsum -H2. Each tool is the baseline of its own case; the ratios of one
# case come from the same rounds (bench/run_helpers.sh: contenders interleaved, medians).
# Before anything is timed, each tool's -c checks the file that --sums wrote.
#
# Usage: bench/sums_runs.sh [DATA_DIR] [ROUNDS]
#   DATA_DIR  where the trees are made, once (default: /tmp/quenvik-bench; the trees of
#             hash_runs.sh); about 1.2 GiB
#   ROUNDS    timed rounds per case (default 7)
# Environment: BUILD_DIR (default: <source>/build-bench), a Release build made by this script;
# SKIP_BUILD=1 takes the quenvik-verify and make_tree already in BUILD_DIR.
set -euo pipefail

SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$SOURCE_DIR/build-bench}
DATA_DIR=${1:-/tmp/quenvik-bench}
ROUNDS=${2:-7}

for tool in sha256sum b2sum xxhsum find sort xargs cmake ninja; do
    command -v "$tool" >/dev/null || { echo "sums_runs.sh: $tool is missing (scripts/install-deps.sh --bench)" >&2; exit 2; }
done

if [[ ${SKIP_BUILD:-} != 1 ]]; then
    cmake -G Ninja -S "$SOURCE_DIR" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQUENVIK_BUILD_GUI=OFF >/dev/null
    ninja -C "$BUILD_DIR" -j2 quenvik-verify make_tree >/dev/null
fi
VERIFY=$BUILD_DIR/cli/quenvik-verify
MAKE_TREE=$BUILD_DIR/bench/make_tree
mkdir -p "$DATA_DIR"
DATA_DIR=$(cd "$DATA_DIR" && pwd)
WORK=$(mktemp -d)

# make_tree, contender, run_case, time_once and PREPARE:
source "$SOURCE_DIR/bench/run_helpers.sh"
make_tree hash-small 200 100 1024 16384 6
make_tree hash-big 1 32 33554432 33554432 7

trap 'rm -f "$TIMES"; rm -rf "$WORK"' EXIT

echo "quenvik sums runs: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'),"\
     "$(nproc) cores, SHA instructions: $(grep -qw sha_ni /proc/cpuinfo && echo yes || echo no), $(uname -r)"
echo "$(openssl version 2>/dev/null || echo 'libcrypto'), $(sha256sum --version | head -1), $(xxhsum --version 2>&1 | head -1)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

for tree in hash-small hash-big; do
    dir=$DATA_DIR/$tree
    files=$(find "$dir" -type f | wc -l)
    bytes=$(du -sb "$dir" | cut -f1)
    all="cd '$dir' && find . -type f -print0 | sort -z | xargs -0"
    for pair in "sha256 sha256sum" "blake2b b2sum" "xxh128 xxhsum -H2"; do
        read -r hash tool <<<"$pair"
        # What --sums writes is what the tool checks clean, before anything is timed.
        "$VERIFY" --sums "$WORK/$tree.$hash" --hash "$hash" "$dir" >/dev/null
        (cd "$dir" && ${tool%% *} -c --quiet "$WORK/$tree.$hash") ||
            { echo "sums_runs.sh: $tree: ${tool%% *} -c refuses the --sums file" >&2; exit 1; }
        contender "$tool" "$all $tool"
        contender "quenvik-verify --sums --hash $hash" "'$VERIFY' --sums '$WORK/out.$hash' --hash $hash '$dir'"
        run_case "$tree: $files files, $bytes bytes, warm: a $hash checksum file" "$ROUNDS"
        NAMES=()
        COMMANDS=()
    done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
