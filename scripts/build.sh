#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR), with $BUILD_TYPE and extra $CMAKE_ARGS;
# $BUILD_TARGET builds one target instead of all.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
# shellcheck disable=SC2086 # CMAKE_ARGS holds several words on purpose
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
