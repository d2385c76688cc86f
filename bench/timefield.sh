#!/usr/bin/env bash
# The time field against the wall clock, in the main dialog armed under a private Xvfb.
#   bench/timefield.sh [SECONDS] [idle|busy]     busy keeps every core looping meanwhile
. "$(dirname "$0")/common.sh"
load "${2:-idle}"
echo "load: ${2:-idle}"
"$build/bench/time_field_bench" "${1:-600}" 2>/dev/null
