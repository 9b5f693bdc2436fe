#!/usr/bin/env bash
# The SHA-256 record against the usual tools, page cache warm: quenvik-verify --save --hash
# sha256 over (1) 20,000 files of 1-16 KiB in 200 directories and (2) 1 GiB in 32 files, against
# sha256sum over the same files in the same order (the baseline of the ratios) and rhash --sha256,
# with the version-1 record and the plain run beside them to show what the hash adds. Then the
# check of a SHA256SUMS file of each tree: quenvik-verify --check against sha256sum -c.
# Contenders run interleaved, round after round (bench/run_helpers.sh); figures are
# medians, ratios against sha256sum in the same rounds.
#
# Usage: bench/hash_runs.sh [DATA_DIR] [ROUNDS]
#   DATA_DIR  where the trees are made, once (default: /tmp/quenvik-bench); about 1.2 GiB
#   ROUNDS    timed rounds per case (default 9)
# Environment: BUILD_DIR (default: <source>/build-bench), a Release build made by this script.
set -euo pipefail

SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$SOURCE_DIR/build-bench}
DATA_DIR=${1:-/tmp/quenvik-bench}
ROUNDS=${2:-9}

for tool in sha256sum rhash find sort xargs cmake ninja; do
    command -v "$tool" >/dev/null || { echo "hash_runs.sh: $tool is missing (scripts/install-deps.sh --bench)" >&2; exit 2; }
done

cmake -G Ninja -S "$SOURCE_DIR" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQUENVIK_BUILD_GUI=OFF >/dev/null
ninja -C "$BUILD_DIR" -j2 quenvik-verify make_tree >/dev/null
VERIFY=$BUILD_DIR/cli/quenvik-verify
MAKE_TREE=$BUILD_DIR/bench/make_tree
mkdir -p "$DATA_DIR"
DATA_DIR=$(cd "$DATA_DIR" && pwd)
WORK=$(mktemp -d)

# make_tree, contender, run_case, time_once, drop_page_cache and PREPARE:
source "$SOURCE_DIR/bench/run_helpers.sh"
make_tree hash-small 200 100 1024 16384 6
make_tree hash-big 1 32 33554432 33554432 7

trap 'rm -f "$TIMES"; rm -rf "$WORK"' EXIT

echo "quenvik hash runs: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'),"\
     "$(nproc) cores, SHA instructions: $(grep -qw sha_ni /proc/cpuinfo && echo yes || echo no), $(uname -r)"
echo "$(openssl version 2>/dev/null || echo 'libcrypto'), $(sha256sum --version | head -1), $(rhash --version)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

for tree in hash-small hash-big; do
    dir=$DATA_DIR/$tree
    # The same SHA-256 as sha256sum's, file by file, before anything is timed.
    (cd "$dir" && find . -type f -print0 | sort -z | xargs -0 sha256sum) >"$WORK/$tree.sha256"
    "$VERIFY" --check "$WORK/$tree.sha256" "$dir" >/dev/null ||
        { echo "hash_runs.sh: $tree: quenvik-verify --check disagrees with sha256sum" >&2; exit 1; }
    files=$(find "$dir" -type f | wc -l)
    bytes=$(du -sb "$dir" | cut -f1)

    contender "sha256sum (find | sort -z | xargs -0)" "find '$dir' -type f -print0 | sort -z | xargs -0 sha256sum"
    contender "rhash --sha256 -r" "rhash --sha256 -r '$dir'"
    contender "quenvik-verify --save --hash sha256" "'$VERIFY' --save '$WORK/v2.rec' --hash sha256 '$dir'"
    contender "quenvik-verify --save (version 1, CRC only)" "'$VERIFY' --save '$WORK/v1.rec' '$dir'"
    contender "quenvik-verify --unknown" "'$VERIFY' --unknown '$dir'"
    run_case "$tree: $files files, $bytes bytes, warm: record with SHA-256" "$ROUNDS"

    contender "sha256sum -c" "cd '$dir' && sha256sum --quiet -c '$WORK/$tree.sha256'"
    contender "quenvik-verify --check" "'$VERIFY' --check '$WORK/$tree.sha256' '$dir'"
    run_case "$tree: warm: check a SHA256SUMS file" "$ROUNDS"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
