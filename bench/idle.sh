#!/usr/bin/env bash
# Idle cost while armed: CPU time and wake-ups (context switches) per hour of Tolvane and of a
# bare Qt dialog updating one line edit a second, side by side, beside the floor of a clock
# that shows every second.   bench/idle.sh [SECONDS]
. "$(dirname "$0")/common.sh"
seconds=${1:-300}
arm $(( ($(date +%-H) + 12) % 24 )) 0 true
XDG_CONFIG_HOME=$work "$build/src/Tolvane" >/dev/null 2>&1 &
tolvane=$!
"$build/bench/bare_dialog" >/dev/null 2>&1 &
bare=$!
sleep 5 # past start-up
t0=$(cpu_ns $tolvane) b0=$(cpu_ns $bare) tw0=$(switches $tolvane) bw0=$(switches $bare)
sleep "$seconds"
t1=$(cpu_ns $tolvane) b1=$(cpu_ns $bare) tw1=$(switches $tolvane) bw1=$(switches $bare)
per_hour() { awk -v d="$1" -v s="$seconds" 'BEGIN { printf "%.3f", d * 3600 / s }'; }
tc=$(per_hour "$(( (t1 - t0) ))e-9") bc=$(per_hour "$(( (b1 - b0) ))e-9")
echo "| program | CPU s/hour | wake-ups/hour |"
echo "|---|---|---|"
echo "| Tolvane | $tc | $(per_hour $((tw1 - tw0))) |"
echo "| bare Qt dialog | $bc | $(per_hour $((bw1 - bw0))) |"
echo "| floor: one wake-up a second | | 3600 |"
awk -v t="$tc" -v b="$bc" 'BEGIN { printf "CPU ratio Tolvane / bare: %.2f (over %d s)\n", t / b, '"$seconds"' }'
