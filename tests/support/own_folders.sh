#!/usr/bin/env bash
# Runs a test program with a temporary folder and a runtime folder of its own, so that it
# touches neither the user's runtime folder nor their /tmp, and fails it when it leaves
# anything in either, or a process that goes on running.
#   own_folders.sh PROGRAM [ARGUMENT...]
set -u
own=$(mktemp -d) || exit 1
# Like /tmp, the temporary folder is open to the other users some tests act as.
chmod 755 "$own" && mkdir -m 1777 "$own/tmp" && mkdir -m 700 "$own/runtime" || exit 1
TMPDIR=$own/tmp XDG_RUNTIME_DIR=$own/runtime "$@"
status=$?

# The processes the program left, found by the folders in their environment; some ending
# just now are given a moment.
left_running() {
    local files=(/proc/[0-9]*/environ)
    env -i grep -lsF -- "TMPDIR=$own/tmp" "${files[@]}" | cut -d/ -f3
}
for _ in $(seq 50); do
    running=$(left_running)
    [ -z "$running" ] && break
    sleep 0.1
done
if [ -n "$running" ]; then
    echo "left running:" >&2
    ps -o pid=,args= -p "$(paste -sd, <<<"$running")" >&2
    kill -KILL $running 2>/dev/null
    status=1
fi
left=$(find "$own/tmp" "$own/runtime" -mindepth 1 -maxdepth 1 -printf '%P\n')
if [ -n "$left" ]; then
    echo "left in its temporary and runtime folders:" >&2
    find "$own/tmp" "$own/runtime" -mindepth 1 -printf '  %P\n' >&2
    status=1
fi
rm -rf "$own"
exit $status
