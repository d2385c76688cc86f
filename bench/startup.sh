#!/usr/bin/env bash
# Start-up time (process start to window shown) and peak resident memory of Tolvane and of a
# bare Qt dialog, alternating runs.   bench/startup.sh [RUNS]
. "$(dirname "$0")/common.sh"
runs=${1:-10}
arm $(( ($(date +%-H) + 12) % 24 )) 0 true
export XDG_CONFIG_HOME=$work
/usr/bin/python3 "$top/bench/startup.py" "$runs" "$build/src/Tolvane" "$build/bench/bare_dialog"
