#!/usr/bin/env bash
# Installs what building and running the program needs, builds the program and what installing
# it takes (no tests), and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
CMAKE_ARGS=-DTOLVANE_TESTS=OFF scripts/build.sh
exec "${BUILD_DIR:-build}/src/Tolvane"
