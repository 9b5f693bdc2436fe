#!/usr/bin/env bash
# Fuzzes the version record reader (the ELF section reader and the record walk) with libFuzzer
# under AddressSanitizer and UndefinedBehaviorSanitizer.
#
# Usage: bench/fuzz_version.sh [SECONDS] [WORK_DIR]
#   SECONDS   how long to fuzz (default 600)
#   WORK_DIR  the target, corpus and any crash inputs (default /tmp/quenvik-fuzz)
# Seeds: the records of res/ and tests/about/records/ as compiled by quenvik_version_record, and
# the test suite's sample executables that carry them, from BUILD_DIR (default <source>/build).
# Needs clang and libclang-rt-14-dev (scripts/install-deps.sh --bench).
set -euo pipefail

SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$SOURCE_DIR/build}
SECONDS_TO_RUN=${1:-600}
WORK_DIR=${2:-/tmp/quenvik-fuzz}
mkdir -p "$WORK_DIR/corpus" "$WORK_DIR/seeds" "$WORK_DIR/crashes"

ninja -C "$BUILD_DIR" quenvik_version_record >/dev/null
compiler="$BUILD_DIR/res/quenvik_version_record"
for source in "$BUILD_DIR"/res/quenvik.version "$SOURCE_DIR"/tests/about/records/*.version; do
    "$compiler" "$source" --binary "$WORK_DIR/seeds/$(basename "$source" .version).bin"
done
for sample in "$BUILD_DIR"/tests/about/version_sample_*; do
    [[ -x "$sample" ]] && cp "$sample" "$WORK_DIR/seeds/"
done

clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$SOURCE_DIR" -o "$WORK_DIR/version_fuzz" \
    "$SOURCE_DIR/bench/version_fuzz.cpp" \
    "$SOURCE_DIR/platform/core/VersionRecord.cpp" \
    "$SOURCE_DIR/platform/posix/ElfSection.cpp"

cd "$WORK_DIR"
exec nice ./version_fuzz -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -timeout=5 -rss_limit_mb=1024 \
    -dict="$SOURCE_DIR/bench/version_fuzz.dict" -artifact_prefix="$WORK_DIR/crashes/" -print_final_stats=1 \
    corpus seeds
