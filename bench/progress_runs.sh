#!/usr/bin/env bash
# What showing a run's progress costs, with the page cache warm, on
#   (a) 1 GiB in 16 files, where the progress moves inside each file, chunk by chunk;
#   (b) 20,000 files of 1-16 KiB in 200 directories, where every file's length is asked first.
# Contenders, run round-robin so that background load falls on all alike:
#   tool, pipe     quenvik-verify --unknown DIR >/dev/null: no progress line, no lengths asked
#   tool, terminal the same with stderr on a terminal (script(1)'s pty): the progress line with
#                  totals, the lengths asked after the scan
#   window         bench/window_run: the main window's Compute run on Qt widgets (offscreen), with
#                  its status text, greyed controls and screen updates
#   other window   optionally, bench/window_run of another build (the revision before, say)
# The tools are timed from outside (process start included, about 10 ms); window_run times its
# run from the click to the end itself (Qt's start is not included). Figures are medians; ratios
# are against "tool, pipe".
#
# Usage: bench/progress_runs.sh BUILD_DIR [DATA_DIR] [ROUNDS] [OTHER_WINDOW_RUN]
set -euo pipefail

BUILD=${1:?usage: bench/progress_runs.sh BUILD_DIR [DATA_DIR] [ROUNDS] [OTHER_WINDOW_RUN]}
DATA_DIR=${2:-/tmp/quenvik-window-bench}
ROUNDS=${3:-9}
OTHER=${4:-}
TOOL=$BUILD/cli/quenvik-verify
WINDOW=$BUILD/bench/window_run
WORK=$(mktemp -d /tmp/quenvik-progress-runs.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

mkdir -p "$DATA_DIR"
for tree in "big 1 16 67108864 67108864 1" "small 200 100 1024 16384 2"; do
    read -r name dirs files min max seed <<<"$tree"
    if [[ ! -e $DATA_DIR/$name.done ]]; then
        rm -rf "${DATA_DIR:?}/$name"
        "$BUILD/bench/make_tree" "$DATA_DIR/$name" "$dirs" "$files" "$min" "$max" "$seed"
        touch "$DATA_DIR/$name.done"
    fi
done

now() { date +%s.%N; }
timed() { local t0 t1; t0=$(now); "$@" >/dev/null 2>&1; t1=$(now); awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.4f\n", b - a}'; }
pipe_run() { "$TOOL" --unknown "$1" >/dev/null; }
terminal_run() { script -qec "$(printf '%q --unknown %q >/dev/null' "$TOOL" "$1")" /dev/null >/dev/null; }
median() { sort -g "$1" | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

contenders=(pipe terminal window)
[[ -n $OTHER ]] && contenders+=(other)
run() {
    case $1 in
    pipe) timed pipe_run "$2" ;;
    terminal) timed terminal_run "$2" ;;
    window) QT_QPA_PLATFORM=offscreen "$WINDOW" "$2" ;;
    other) QT_QPA_PLATFORM=offscreen "$OTHER" "$2" ;;
    esac
}

echo "processor: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
for tree in big small; do
    for c in "${contenders[@]}"; do run "$c" "$DATA_DIR/$tree" >/dev/null; : >"$WORK/$c.times"; done  # warm
    for ((r = 0; r < ROUNDS; r++)); do
        # A different contender first in each round.
        for ((i = 0; i < ${#contenders[@]}; i++)); do
            c=${contenders[$(((i + r) % ${#contenders[@]}))]}
            run "$c" "$DATA_DIR/$tree" >>"$WORK/$c.times"
        done
    done
    base=$(median "$WORK/pipe.times")
    for c in "${contenders[@]}"; do
        m=$(median "$WORK/$c.times")
        printf '%-6s %-9s %.3f s  %.3fx\n' "$tree" "$c" "$m" "$(awk -v a="$m" -v b="$base" 'BEGIN {print a / b}')"
    done
done
echo "($ROUNDS rounds, interleaved; load after: $(cut -d' ' -f1-3 /proc/loadavg))"
