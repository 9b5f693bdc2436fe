#!/usr/bin/env bash
# quenvik-verify on chains of directories of growing depth (one file at the bottom): time and
# peak memory must grow linearly with the depth. Prints, per depth, the median wall time and
# peak RSS of ROUNDS runs (depths interleaved, round after round) and both as ratios against
# the first depth, next to the ratio of the depths themselves.
#
# Usage: bench/deep_trees.sh [DATA_DIR] [ROUNDS] [DEPTH...]
#   DATA_DIR  where the chains are made, once (default: /tmp/quenvik-bench)
#   ROUNDS    default 5; DEPTHs default 10000 20000 40000
# Environment: BUILD_DIR (default: <source>/build-bench), a Release build made by this script.
set -euo pipefail

SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$SOURCE_DIR/build-bench}
DATA_DIR=${1:-/tmp/quenvik-bench}
ROUNDS=${2:-5}
shift $(($# < 2 ? $# : 2))
DEPTHS=("$@")
[[ ${#DEPTHS[@]} -gt 0 ]] || DEPTHS=(10000 20000 40000)

cmake -G Ninja -S "$SOURCE_DIR" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQUENVIK_BUILD_GUI=OFF >/dev/null
ninja -C "$BUILD_DIR" -j2 quenvik-verify >/dev/null
VERIFY=$BUILD_DIR/cli/quenvik-verify
mkdir -p "$DATA_DIR"

for depth in "${DEPTHS[@]}"; do
    chain=$DATA_DIR/chain$depth
    [[ -e $chain.done ]] && continue
    echo "making $chain ..." >&2
    rm -rf "$chain"
    python3 - "$chain" "$depth" <<'PY'
import os, sys
root, depth = sys.argv[1], int(sys.argv[2])
os.mkdir(root)
fd = os.open(root, os.O_RDONLY)
for _ in range(depth):  # relative to the last level: no path grows beyond what one call takes
    os.mkdir("d", dir_fd=fd)
    below = os.open("d", os.O_RDONLY, dir_fd=fd)
    os.close(fd)
    fd = below
os.close(os.open("bottom", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd))
PY
    touch "$chain.done"
done

declare -A times rss
for ((round = 0; round < ROUNDS; round++)); do
    for depth in "${DEPTHS[@]}"; do
        out=$( { /usr/bin/time -f '%e %M' "$VERIFY" --unknown "$DATA_DIR/chain$depth" >/dev/null; } 2>&1 | tail -1)
        times[$depth]+="${out% *} "
        rss[$depth]+="${out#* } "
    done
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
first=${DEPTHS[0]}
t0=$(median <<<"${times[$first]}")
m0=$(median <<<"${rss[$first]}")
printf '%8s %10s %8s %12s %8s %8s\n' depth time ratio "peak RSS" ratio depth-ratio
for depth in "${DEPTHS[@]}"; do
    t=$(median <<<"${times[$depth]}")
    m=$(median <<<"${rss[$depth]}")
    awk -v d="$depth" -v t="$t" -v m="$m" -v t0="$t0" -v m0="$m0" -v d0="$first" \
        'BEGIN {printf "%8d %9.3fs %7.2fx %9.1f MB %7.2fx %7.2fx\n", d, t, t / t0, m / 1024, m / m0, d / d0}'
done
