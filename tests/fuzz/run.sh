#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for its share of SECONDS (default 60),
# starting from the seed corpus; new inputs go to a scratch folder, not into the repository.
#   tests/fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
scripts/setup.sh run clang libclang-rt-14-dev
cmake -S tests/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null
targets=(ini number)
each=$((seconds / ${#targets[@]}))
for target in "${targets[@]}"; do
    scratch=$(mktemp -d)
    log=$(mktemp)
    if ! build-fuzz/fuzz_$target -max_total_time="$each" -max_len=65536 -timeout=10 \
        -artifact_prefix=build-fuzz/crash-$target- "$scratch" tests/fuzz/corpus/$target >"$log" 2>&1; then
        tail -40 "$log"
        echo "fuzz $target: FAILED (see build-fuzz/crash-$target-*)"
        exit 1
    fi
    runs=$(grep -o -E '^#[0-9]+' "$log" | tail -1 | tr -d '#')
    echo "fuzz $target: ${runs:-0} inputs in ${each}s, nothing found"
    rm -rf "$scratch" "$log"
done
