#!/usr/bin/env bash
# Whole runs of quenvik-verify against the limits, with the page cache warm:
#   (a) 2 GiB in 64 files and (b) 100,000 files of 1-16 KiB in 1,000 directories, each against
#       a plain read of the same files in the same order (bench/plain_read: from a list made
#       beforehand, so listing is not counted; with its own listing; with the type check and
#       shared lock the program must take on every open; with the program's CRC kernel) and
#       rhash --crc32;
#   (c) the directory scan and sort of 1,000,000 empty files against find | sort, and the peak
#       memory of quenvik-verify over those files.
# The contenders of a case run interleaved, round after round (the starting contender rotates),
# so background load falls on all of them alike. Figures are medians; ratios are against the
# baseline measured in the same rounds.
#   (d) the read pipeline, cold and warm: (d1) 20,000 files of 1-16 KiB in 200 directories and
#       (d2) 1 GiB in 16 files, read by quenvik-verify with its default jobs, with --jobs 8 and
#       with --jobs 1 (one file after another), against the serial limit (plain read of the
#       same list), a plain read of the list by 4 and by 16 threads, and rhash. Cold: the page
#       cache is dropped before every timed run (needs root; left out with a note otherwise).
#       Warm, also the scan and sort alone and two-thread reads with the type check and lock of
#       every open, and with every check a run makes of a file read ahead of its turn.
#
# Usage: bench/whole_runs.sh [DATA_DIR] [ROUNDS]
#   DATA_DIR  where the trees are made, once (default: /tmp/quenvik-bench); about 4.3 GiB
#   ROUNDS    timed rounds per case (default 9; case (c) takes at most 5)
# Environment: BUILD_DIR (default: <source>/build-bench), a Release build made by this script;
#   CASES (default "a b c d"), the cases to run; COLD_SETTLE_SECONDS (default 3), the pause
#   after dropping the page cache; OTHER_VERIFY, a quenvik-verify built from another revision,
#   run beside the others in case (d).
set -euo pipefail

SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$SOURCE_DIR/build-bench}
DATA_DIR=${1:-/tmp/quenvik-bench}
ROUNDS=${2:-9}
CASES=${CASES:-a b c d}
has_case() { [[ " $CASES " == *" $1 "* ]]; }

for tool in rhash find sort /usr/bin/time cmake ninja; do
    command -v "$tool" >/dev/null || { echo "whole_runs.sh: $tool is missing" >&2; exit 2; }
done

cmake -G Ninja -S "$SOURCE_DIR" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQUENVIK_BUILD_GUI=OFF >/dev/null
ninja -C "$BUILD_DIR" -j2 quenvik-verify plain_read scan_sort make_tree >/dev/null
VERIFY=$BUILD_DIR/cli/quenvik-verify
PLAIN=$BUILD_DIR/bench/plain_read
SCAN=$BUILD_DIR/bench/scan_sort
MAKE_TREE=$BUILD_DIR/bench/make_tree

mkdir -p "$DATA_DIR"
DATA_DIR=$(cd "$DATA_DIR" && pwd)

# make_tree, contender, run_case, time_once, drop_page_cache and PREPARE:
source "$SOURCE_DIR/bench/run_helpers.sh"
TREES=()
has_case a && TREES+=(big) && make_tree big 1 64 33554432 33554432 1
has_case b && TREES+=(small) && make_tree small 1000 100 1024 16384 2
has_case c && TREES+=(empty) && make_tree empty 1000 1000 0 0 3
has_case d && TREES+=(pipe-small pipe-big) && make_tree pipe-small 200 100 1024 16384 4 && make_tree pipe-big 1 16 67108864 67108864 5

# The ordered file lists the plain read takes: the program's own order.
for tree in "${TREES[@]}"; do
    [[ $tree != empty ]] || continue
    "$SCAN" --print0 "$DATA_DIR/$tree" >"$DATA_DIR/$tree.list" 2>/dev/null
done

# Every contender must see the same files.
for tree in "${TREES[@]}"; do
    expected=$(find "$DATA_DIR/$tree" -type f | wc -l)
    got=$("$VERIFY" --unknown "$DATA_DIR/$tree" | sed -n 's/^Total Files = //p')
    [[ $got == "$expected" ]] || { echo "whole_runs.sh: $tree: quenvik-verify counted $got files, find $expected" >&2; exit 1; }
done

# A second locale with real collation rules when the default has none (C, POSIX, C.UTF-8).
DEFAULT_LOCALE=$(locale 2>/dev/null | sed -n 's/^LC_COLLATE="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p')
DEFAULT_LOCALE=${DEFAULT_LOCALE:-C}
EXTRA_LOCALE=
EXTRA_LOCALE_ENV=
case $DEFAULT_LOCALE in
C | POSIX | C.UTF-8 | C.utf8)
    if locale -a 2>/dev/null | grep -qix 'en_US.utf8'; then
        EXTRA_LOCALE=en_US.UTF-8
    elif command -v localedef >/dev/null && [[ -d /usr/share/i18n/locales ]]; then
        mkdir -p "$DATA_DIR/locales"  # made here, for this script only
        if [[ -d $DATA_DIR/locales/en_US.UTF-8 ]] ||
            localedef -i en_US -f UTF-8 "$DATA_DIR/locales/en_US.UTF-8" 2>/dev/null; then
            EXTRA_LOCALE=en_US.UTF-8
            EXTRA_LOCALE_ENV="LOCPATH='$DATA_DIR/locales'"
        fi
    fi
    ;;
esac

# ---- timing -------------------------------------------------------------------------------
echo "quenvik whole runs: $(nproc) cores, $(uname -r), data in $DATA_DIR, build $BUILD_DIR"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

for tree in big small; do
    has_case a || [[ $tree != big ]] || continue
    has_case b || [[ $tree != small ]] || continue
    if [[ $tree == big ]]; then title="(a) 2 GiB in 64 files"; else title="(b) 100,000 files of 1-16 KiB in 1,000 directories"; fi
    contender "plain read, list given (listing not counted)" "'$PLAIN' '$DATA_DIR/$tree.list'"
    contender "plain read with its own listing (readdir + sort)" "'$PLAIN' --walk '$DATA_DIR/$tree'"
    contender "plain read + fstat + flock per file, list given" "'$PLAIN' --checked '$DATA_DIR/$tree.list'"
    contender "plain read + the program's CRC kernel, list given" "'$PLAIN' --crc '$DATA_DIR/$tree.list'"
    contender "quenvik-verify --unknown" "'$VERIFY' --unknown '$DATA_DIR/$tree'"
    contender "rhash --crc32 -r" "rhash --crc32 -r '$DATA_DIR/$tree'"
    run_case "$title" "$ROUNDS"
done

pipeline_contenders() {
    local list=$DATA_DIR/$1.list tree=$DATA_DIR/$1
    contender "serial limit: plain read of the list" "'$PLAIN' '$list'"
    contender "plain read of the list, 4 threads" "'$PLAIN' --threads 4 '$list'"
    contender "plain read of the list, 16 threads" "'$PLAIN' --threads 16 '$list'"
    contender "quenvik-verify --unknown (default jobs)" "'$VERIFY' --unknown '$tree'"
    contender "quenvik-verify --unknown --jobs 8" "'$VERIFY' --unknown --jobs 8 '$tree'"
    contender "quenvik-verify --unknown --jobs 1" "'$VERIFY' --unknown --jobs 1 '$tree'"
    if [[ -n ${OTHER_VERIFY:-} ]]; then
        contender "OTHER_VERIFY --unknown" "'$OTHER_VERIFY' --unknown '$tree'"
    fi
    contender "rhash --crc32 -r" "rhash --crc32 -r '$tree'"
}
if has_case d; then
    echo
    echo "(d) default jobs here: $(grep -q 1 "/sys/dev/block/$(stat -c '%Hd:%Ld' "$DATA_DIR")/queue/rotational" 2>/dev/null &&
        echo "the device says rotational: 2 (one thread ahead)" || echo "by the core count, at least 8")"
    for tree in pipe-small pipe-big; do
        if [[ $tree == pipe-small ]]; then title="(d1) 20,000 files of 1-16 KiB in 200 directories"; else title="(d2) 1 GiB in 16 files"; fi
        if [[ -w /proc/sys/vm/drop_caches ]]; then
            PREPARE=drop_page_cache
            pipeline_contenders "$tree"
            run_case "$title, cold (page cache dropped before every run)" "$ROUNDS"
            PREPARE=
        else
            echo "$title, cold: left out, /proc/sys/vm/drop_caches is not writable (run as root)"
        fi
        pipeline_contenders "$tree"
        # What no run can go below with two threads: the scan and sort, which come before the
        # first read, and the reads with the type check and lock of every open, and with every
        # check a run makes of a file read ahead of its turn (read lease, look at the path).
        contender "scan + sort only (bench/scan_sort)" "'$SCAN' '$DATA_DIR/$tree'"
        contender "plain read + fstat + flock, 2 threads, list given" "'$PLAIN' --checked --threads 2 '$DATA_DIR/$tree.list'"
        contender "plain read + a run's checks, 2 threads, list given" "'$PLAIN' --run-checks --threads 2 '$DATA_DIR/$tree.list'"
        run_case "$title, warm" "$ROUNDS"
    done
fi
has_case c || exit 0

C_ROUNDS=$((ROUNDS < 5 ? ROUNDS : 5))
contender "find -type f | sort, LC_ALL=C" "find '$DATA_DIR/empty' -type f | LC_ALL=C sort"
contender "find -type f | sort, default locale ($DEFAULT_LOCALE)" "find '$DATA_DIR/empty' -type f | sort"
if [[ -n $EXTRA_LOCALE ]]; then
    contender "find -type f | sort, LC_ALL=$EXTRA_LOCALE" "find '$DATA_DIR/empty' -type f | $EXTRA_LOCALE_ENV LC_ALL=$EXTRA_LOCALE sort"
fi
contender "scan_sort: scan + sort only (BuildFileList)" "'$SCAN' '$DATA_DIR/empty'"
contender "quenvik-verify --unknown: scan + sort + open/close" "'$VERIFY' --unknown '$DATA_DIR/empty'"
run_case "(c) 1,000,000 empty files in 1,000 directories" "$C_ROUNDS"

echo
echo "== peak memory (max RSS)"
peak_mb() {
    /usr/bin/time -o "$TIMES.rss" -f '%M' "$@" >/dev/null 2>&1
    awk '{ k = $1 } END { printf "%.1f", k / 1024 }' "$TIMES.rss"
    rm -f "$TIMES.rss"
}
if has_case b; then
    printf "  %-52s %8s MB\n" "quenvik-verify --unknown, (b) 100,000 files" "$(peak_mb "$VERIFY" --unknown "$DATA_DIR/small")"
    printf "  %-52s %8s MB\n" "quenvik-verify --unknown --jobs 1, (b) the same" "$(peak_mb "$VERIFY" --unknown --jobs 1 "$DATA_DIR/small")"
fi
printf "  %-52s %8s MB\n" "quenvik-verify --unknown, (c) 1,000,000 empty files" "$(peak_mb "$VERIFY" --unknown "$DATA_DIR/empty")"
printf "  %-52s %8s MB\n" "quenvik-verify --unknown --jobs 1, (c) the same" "$(peak_mb "$VERIFY" --unknown --jobs 1 "$DATA_DIR/empty")"
printf "  %-52s %8s MB\n" "scan_sort, (c) 1,000,000 empty files" "$(peak_mb "$SCAN" "$DATA_DIR/empty")"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
