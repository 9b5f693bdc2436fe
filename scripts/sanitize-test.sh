#!/usr/bin/env bash
# Builds Quenvik with sanitizers into a folder of its own and runs the tests there.
# Usage: scripts/sanitize-test.sh address|thread [ctest arguments...]
#   address  AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer over every test (build-asan/)
#   thread   ThreadSanitizer over the tests of the CRC, the engine, the records, the layer, the
#            tool and the main dialog's headless Compute, where the threads are (build-tsan/; only
#            those tests and what they need are built: the window program's tests on Qt run Qt's
#            own threads, which are not instrumented, and its build would double the pass's time)
# A finding fails the test that met it: the test binaries and the programs they start leave with a
# failing status (UndefinedBehaviorSanitizer stops at once).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
kind=${1:?usage: scripts/sanitize-test.sh address|thread [ctest arguments...]}
shift

case $kind in
  address)
    dir=build-asan
    targets=(all)
    # Under AddressSanitizer the lease-break signal for a descriptor past the handler's bit set
    # was once held back for the kernel's whole break time (45 s); the plain and the thread
    # passes keep the test.
    skip=(-E '^ReadLease\.EveryBrokenLeaseLetsItsWriterGoAtOnce$')
    options=(-DQUENVIK_SANITIZE=address,undefined)
    export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
    export LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ;;
  thread)
    dir=build-tsan
    targets=(crc_tests platform_tests verify_tests records_tests ui_tests cli_tests)
    # The test binaries not built stand in CTest as <target>_NOT_BUILT; the package is not made,
    # nor an installation (it needs the whole build; the other passes run those).
    skip=(-E '_NOT_BUILT$|^package\.|^PdfReport\.AnInstalledToolWritesTheReport$')
    # The window program stays configured: the tool's PDF module is a part of it.
    options=(-DQUENVIK_SANITIZE=thread -DQUENVIK_BUILD_GUI=ON)
    export TSAN_OPTIONS=second_deadlock_stack=1:history_size=4
    ;;
  *) echo "sanitize-test: unknown kind $kind (address or thread)" >&2; exit 2 ;;
esac

cmake -G Ninja -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENVIK_BUILD_BENCH=OFF "${options[@]}" >/dev/null
ninja -C "$dir" "${targets[@]}"
ctest --test-dir "$dir" --output-on-failure -j2 "${skip[@]}" "$@"
