#!/usr/bin/env bash
# Launch latency: from the start of the set minute to the start of the command, for Tolvane,
# cron and an ideal launcher (bench/IdealLauncher.c), the same command in the same minutes.
#   bench/latency.sh [MINUTES] [idle|busy]     busy keeps every core looping meanwhile
. "$(dirname "$0")/common.sh"
samples=${1:-10}
"$top/scripts/setup.sh" run cron >/dev/null
cc -O2 -o "$work/ideal_launcher" "$top/bench/IdealLauncher.c"

printf '#!/bin/sh\ndate +%%s.%%N >> "%s/$1"\n' "$work" >"$work/stamp"
chmod +x "$work/stamp"

# The first sample minute starts at least 30 s from now.
now=$(date +%s)
first=$(( (now + 30) / 60 * 60 + 60 ))
minutes=()
crontab=/etc/cron.d/tolvane-bench
: >"$crontab"
for i in $(seq 0 $((samples - 1))); do
    t=$((first + 60 * i))
    minutes+=("$t")
    echo "$(date -d @$t +%-M) $(date -d @$t +%-H) * * * root $work/stamp cron" >>"$crontab"
done
cleanup_extra='rm -f /etc/cron.d/tolvane-bench'
cron -f -L 0 >/dev/null 2>&1 &
"$work/ideal_launcher" "$work/stamp ideal" "${minutes[@]}" &
load "${2:-idle}"

# A fresh Tolvane for each minute, armed by its settings file from the start.
export XDG_CONFIG_HOME=$work
for t in "${minutes[@]}"; do
    sleep $((t - 20 - $(date +%s)))
    arm "$(date -d @$t +%-H)" "$(date -d @$t +%-M)" "$work/stamp tolvane"
    "$build/src/Tolvane" >/dev/null 2>&1 &
    app=$!
    sleep $((t + 10 - $(date +%s)))
    kill $app
    wait $app 2>/dev/null || true
done

# Milliseconds after the start of the minute each sample was taken in.
after_minute() { awk '{ printf "%.1f\n", ($1 - int($1 / 60) * 60) * 1000 }' "$work/$1"; }
after_minute tolvane >"$work/tolvane.ms"
after_minute ideal >"$work/ideal.ms"
echo "load: ${2:-idle}"
echo "| launcher | samples | median ms | min ms | max ms |"
echo "|---|---|---|---|---|"
for l in tolvane ideal cron; do echo "| $l | $(after_minute $l | stats) |"; done
median() { sort -g "$1" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
max() { sort -g "$1" | tail -1; }
awk -v tm="$(median "$work/tolvane.ms")" -v im="$(median "$work/ideal.ms")" \
    -v tx="$(max "$work/tolvane.ms")" -v ix="$(max "$work/ideal.ms")" \
    'BEGIN { printf "Tolvane minus ideal: median %+.1f ms, max %+.1f ms\n", tm - im, tx - ix }'
