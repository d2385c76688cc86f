# Shared by the benchmark scripts: a private Xvfb, a scratch folder and the built programs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
work=$(mktemp -d)
cleanup_extra=:
trap 'eval "$cleanup_extra"; kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
source "$top/tests/support/xvfb.sh"
start_xvfb || { echo "no Xvfb could be started" >&2; exit 1; }
export DISPLAY=$xvfb_display

# Writes settings that arm Tolvane for hour $1, minute $2 with command $3.
arm() {
    printf '[Merker]\nProgram=%s\nHour=%d\nMinute=%d\nStatus=1\n' "$3" "$1" "$2" >"$work/Tolvane.INI"
}

# CPU nanoseconds and context switches of all threads of process $1.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {print s}'; }
switches() {
    cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ {s += $2} END {print s}'
}

# Keeps every core busy with a plain loop each until the script ends, when $1 is "busy".
load() {
    [ "${1:-idle}" = busy ] || return 0
    for _ in $(seq "$(nproc)"); do sh -c 'while :; do :; done' & done
}

# Prints count | median | min | max of the numbers on standard input, sorted or not.
stats() {
    sort -g | awk '{ a[NR] = $1 } END { printf "%d | %.1f | %.1f | %.1f", NR, a[int((NR + 1) / 2)], a[1], a[NR] }'
}
