#!/usr/bin/env bash
# The main window's Compute run (bench/window_run: Qt widgets offscreen, screen updates and all)
# built from one revision against the same run built from another, with the page cache warm:
#   (a) 1 GiB in 16 files, where the screen catches up between the chunks of each file;
#   (b) 20,000 files of 1-16 KiB in 200 directories.
# Both programs run interleaved, round after round, so background load falls on both alike.
# Figures are medians; the ratio is the new revision's median over the base revision's.
#
# Usage: bench/window_runs.sh [BASE_REV] [NEW_REV] [DATA_DIR] [ROUNDS]
#   BASE_REV  the revision to compare with (default: main)
#   NEW_REV   the revision measured (default: HEAD)
#   DATA_DIR  where the trees are made, once (default: /tmp/quenvik-window-bench); about 1.2 GiB
#   ROUNDS    timed rounds (default 9)
set -euo pipefail

SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BASE_REV=${1:-main}
NEW_REV=${2:-HEAD}
DATA_DIR=${3:-/tmp/quenvik-window-bench}
ROUNDS=${4:-9}
WORK=$(mktemp -d /tmp/quenvik-window-runs.XXXXXX)
cleanup() {
    for tree in base new; do git -C "$SOURCE_DIR" worktree remove --force "$WORK/$tree" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

# Each revision gets this tree's bench program, built against it.
for tree in base new; do
    rev=$BASE_REV
    [[ $tree == new ]] && rev=$NEW_REV
    git -C "$SOURCE_DIR" worktree add --detach "$WORK/$tree" "$rev" >/dev/null 2>&1
    cp "$SOURCE_DIR/bench/window_run.cpp" "$WORK/$tree/bench/window_run.cpp"
    grep -q window_run "$WORK/$tree/bench/CMakeLists.txt" ||
        printf '\nadd_executable(window_run window_run.cpp)\ntarget_link_libraries(window_run PRIVATE quenvik_core quenvik_platform_qt)\n' \
            >>"$WORK/$tree/bench/CMakeLists.txt"
    cmake -G Ninja -S "$WORK/$tree" -B "$WORK/$tree-build" -DCMAKE_BUILD_TYPE=Release -DQUENVIK_BUILD_TESTS=OFF >/dev/null
    nice ninja -C "$WORK/$tree-build" -j2 window_run make_tree >/dev/null
done
NEW=$WORK/new-build/bench/window_run
OLD=$WORK/base-build/bench/window_run

mkdir -p "$DATA_DIR"
for tree in "big 1 16 67108864 67108864 1" "small 200 100 1024 16384 2"; do
    read -r name dirs files min max seed <<<"$tree"
    if [[ ! -e $DATA_DIR/$name.done ]]; then
        rm -rf "${DATA_DIR:?}/$name"
        "$WORK/new-build/bench/make_tree" "$DATA_DIR/$name" "$dirs" "$files" "$min" "$max" "$seed"
        touch "$DATA_DIR/$name.done"
    fi
done

median() { sort -g "$1" | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
for tree in big small; do
    "$NEW" "$DATA_DIR/$tree" 1 >/dev/null  # warms the page cache
    : >"$WORK/new.times"
    : >"$WORK/old.times"
    for ((r = 0; r < ROUNDS; r++)); do
        if ((r % 2)); then
            "$OLD" "$DATA_DIR/$tree" >>"$WORK/old.times"
            "$NEW" "$DATA_DIR/$tree" >>"$WORK/new.times"
        else
            "$NEW" "$DATA_DIR/$tree" >>"$WORK/new.times"
            "$OLD" "$DATA_DIR/$tree" >>"$WORK/old.times"
        fi
    done
    old=$(median "$WORK/old.times")
    new=$(median "$WORK/new.times")
    printf '%-6s %s: %.3f s   %s: %.3f s   ratio %.3f   (%d rounds, interleaved)\n' "$tree" "$BASE_REV" "$old" \
        "$NEW_REV" "$new" "$(awk -v a="$new" -v b="$old" 'BEGIN {print a / b}')" "$ROUNDS"
done
