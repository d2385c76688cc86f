#!/usr/bin/env bash
# Launch latency: from the start of the set minute to the start of the command, for Tolvane
# and for cron, the same command and the same minutes.   bench/latency.sh [SAMPLES]
. "$(dirname "$0")/common.sh"
samples=${1:-5}
"$top/scripts/setup.sh" cron >/dev/null

printf '#!/bin/sh\ndate +%%s.%%N >> "%s/$1"\n' "$work" >"$work/stamp"
chmod +x "$work/stamp"

# The first sample minute starts at least 30 s from now.
now=$(date +%s)
first=$(( (now + 30) / 60 * 60 + 60 ))
crontab=/etc/cron.d/tolvane-bench
: >"$crontab"
for i in $(seq 0 $((samples - 1))); do
    t=$((first + 60 * i))
    echo "$(date -d @$t +%-M) $(date -d @$t +%-H) * * * root $work/stamp cron" >>"$crontab"
done
cleanup_extra='rm -f /etc/cron.d/tolvane-bench'
cron -f -L 0 >/dev/null 2>&1 &
cron=$!

for i in $(seq 0 $((samples - 1))); do
    t=$((first + 60 * i))
    sleep $((t - 20 - $(date +%s)))
    arm "$(date -d @$t +%-H)" "$(date -d @$t +%-M)" "$work/stamp tolvane"
    XDG_CONFIG_HOME=$work "$build/src/Tolvane" >/dev/null 2>&1 &
    app=$!
    sleep $((t + 10 - $(date +%s)))
    kill $app
    wait $app 2>/dev/null || true
done
kill $cron 2>/dev/null || true

report() {
    awk -v first="$first" '{ m = int(($1 - first) / 60); ms = ($1 - first - 60 * m) * 1000;
        printf "%.1f\n", ms }' "$work/$1" | sort -n
}
stats() { awk '{ a[NR] = $1 } END { printf "%d | %.1f | %.1f | %.1f", NR, a[int((NR + 1) / 2)], a[1], a[NR] }'; }
echo "| launcher | samples | median ms | min ms | max ms |"
echo "|---|---|---|---|---|"
echo "| Tolvane | $(report tolvane | stats) |"
echo "| cron | $(report cron | stats) |"
