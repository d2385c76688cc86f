#!/usr/bin/env bash
# Installs what building and running the program needs, builds the program alone and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
CMAKE_ARGS=-DTOLVANE_TESTS=OFF BUILD_TARGET=Tolvane scripts/build.sh
exec "${BUILD_DIR:-build}/src/Tolvane"
