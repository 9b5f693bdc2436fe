# Helpers of the whole-run benchmarks, sourced by them after they set DATA_DIR and MAKE_TREE.
#
# make_tree NAME DIRS FILES MIN MAX SEED makes $DATA_DIR/NAME once and keeps it (NAME.done marks
# it whole).
#
# Interleaved timing: each case names its contenders (shell snippets) with `contender NAME
# COMMAND`, then `run_case TITLE ROUNDS` runs every contender once per round, in rotated order,
# so background load falls on all of them alike, and prints medians and ratios against the
# first contender.
make_tree() {
    local name=$1
    if [[ ! -e $DATA_DIR/$name.done ]]; then
        echo "making $DATA_DIR/$name ..." >&2
        rm -rf "${DATA_DIR:?}/$name"
        "$MAKE_TREE" "$DATA_DIR/$name" "${@:2}"
        touch "$DATA_DIR/$name.done"
    fi
}

NAMES=()
COMMANDS=()
contender() { NAMES+=("$1"); COMMANDS+=("$2"); }

TIMES=$(mktemp)
trap 'rm -f "$TIMES"' EXIT
# Run untimed before every timed run of a case; empty for warm cases.
PREPARE=
# A virtual machine may hand freed memory back to its host a moment later (free page
# reporting); the first touch of such a page then costs the host a fault. Waiting until the
# dropped cache has been handed back puts every cold run in that same state, rather than
# leaving each to meet it at random part way through.
COLD_SETTLE_SECONDS=${COLD_SETTLE_SECONDS:-3}
drop_page_cache() { sync && echo 3 >/proc/sys/vm/drop_caches && sleep "$COLD_SETTLE_SECONDS"; }

# One timed run: prints "wall cpu" in seconds; cpu is user + system time of every process of it.
time_once() {
    bash -c "start=\$EPOCHREALTIME; { $1; } >/dev/null 2>&1; echo \$start \$EPOCHREALTIME; times" | awk '
        NR == 1 { wall = $2 - $1 }
        NR == 3 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.6f %.3f\n", wall, u[1] * 60 + u[2] + s[1] * 60 + s[2] }'
}

run_case() {
    local title=$1 rounds=$2 n=${#NAMES[@]}
    echo
    echo "== $title"
    : >"$TIMES"
    for ((i = 0; i < n; i++)); do  # warm-up: fills the page cache, not timed
        bash -c "${COMMANDS[i]}" >/dev/null 2>&1
    done
    for ((r = 0; r < rounds; r++)); do
        for ((k = 0; k < n; k++)); do
            local i=$(((k + r) % n))
            $PREPARE
            echo "$i $(time_once "${COMMANDS[i]}")" >>"$TIMES"
        done
    done
    awk -v n="$n" -v names="$(printf '%s\t' "${NAMES[@]}")" '
        { k = c[$1]++; wall[$1, k] = $2; cpu[$1, k] = $3 }
        function median(t, i,   m, j, k, x) {
            m = c[i]
            delete v
            for (j = 0; j < m; j++) v[j] = t[i, j] + 0
            for (j = 1; j < m; j++) { x = v[j]; for (k = j - 1; k >= 0 && v[k] > x; k--) v[k + 1] = v[k]; v[k + 1] = x }
            low = v[0]
            return m % 2 ? v[(m - 1) / 2] : (v[m / 2 - 1] + v[m / 2]) / 2
        }
        END {
            split(names, name, "\t")
            for (i = 0; i < n; i++) { w[i] = median(wall, i); lo[i] = low; p[i] = median(cpu, i) }
            printf "  %-50s %8s %8s %7s %8s %7s\n", "", "wall s", "", "wall", "cpu s", "cpu"
            printf "  %-50s %8s %8s %7s %8s %7s\n", "contender", "median", "min", "ratio", "median", "ratio"
            for (i = 0; i < n; i++)
                printf "  %-50s %8.3f %8.3f %6.2fx %8.3f %6.2fx\n", name[i + 1], w[i], lo[i], w[i] / w[0], p[i], p[i] / p[0]
            printf "  (%d rounds, interleaved; ratios: median / median of the first line;\n", c[0]
            printf "   cpu: user + system time of all processes of the contender)\n"
        }' "$TIMES"
    NAMES=()
    COMMANDS=()
}

