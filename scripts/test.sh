#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the normal build, the same suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of each fuzz target.
# Its last line names every test that could not run on this machine, and why.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
rm -f {build,build-asan}/Testing/Temporary/LastTest.log
# Run as root in another user's clone, what the run made there goes back to the clone's owner,
# who can then remove it.
owner=$(stat -c %u:%g .)
give_back() {
    [ "$(id -u)" = 0 ] && [ "${owner%%:*}" != 0 ] || return 0
    find . -xdev -user 0 -exec chown -h "$owner" {} +
}
trap 'python3 tests/skipped.py {build,build-asan}/Testing/Temporary/LastTest.log; give_back' EXIT

CMAKE_ARGS=-DTOLVANE_TESTS=ON scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"

BUILD_DIR=build-asan BUILD_TYPE=Debug CMAKE_ARGS="-DTOLVANE_TESTS=ON -DTOLVANE_SANITIZE=ON" scripts/build.sh
# faketime preloads a library of its own ahead of the sanitizer runtime, which is harmless.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:verify_asan_link_order=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0 \
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)"

tests/fuzz/run.sh "${FUZZ_SECONDS:-60}"
