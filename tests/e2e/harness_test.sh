#!/usr/bin/env bash
# The end-to-end harness leaves the user's world as it found it. run.sh runs inside the desktop
# session of a made-up user: a home with a shell history and an X authority file, a runtime
# folder with an ICE authority file, and sockets for a session bus, an accessibility bus, a
# session manager and a Wayland compositor that note whoever connects. The cases chosen start
# a terminal's shell, xsm, fake clocks and the program; none may connect, no file of the user's
# may change, their temporary folders go and, as root, /dev/shm (a private one then) stays
# empty. Then a run is interrupted as Ctrl-C interrupts it, and nothing of it may stay running.
#   harness_test.sh PROGRAM   (DIALOG_UNITS and SETTINGS_TEXT as run.sh needs them)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
world=$(mktemp -d)
listener=
run=
trap '[ -z "$run" ] || kill -KILL -- -"$run" 2>/dev/null
      [ -z "$listener" ] || kill "$listener" 2>/dev/null
      rm -rf "$world"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$world/home" "$world/tmp" && mkdir -m 700 "$world/run"
printf 'echo the user typed this\n' >"$world/home/.bash_history"
: >"$world/home/.Xauthority"
printf 'the user session manager cookie\n' >"$world/run/ICEauthority"
/usr/bin/python3 - "$world/connections" "$world/run/bus" "$world/run/at-spi" "$world/run/ice" \
    "$world/run/wayland-0" <<'PY' &
import os, select, socket, struct, sys
log = open(sys.argv[1], "a", buffering=1)
listening = {}
for path in sys.argv[2:]:
    s = socket.socket(socket.AF_UNIX)
    s.bind(path)
    s.listen(64)
    listening[s] = path
open(sys.argv[1] + ".ready", "w").close()
while True:
    for s in select.select(list(listening), [], [])[0]:
        c, _ = s.accept()
        pid = struct.unpack("3i", c.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, 12))[0]
        try:
            who = open("/proc/%d/cmdline" % pid, "rb").read().split(b"\0")[0].decode()
        except OSError:
            who = "process %d" % pid
        log.write("%s connected to %s\n" % (who, listening[s]))
        c.close()
PY
listener=$!
for _ in $(seq 100); do [ -e "$world/connections.ready" ] && break; sleep 0.1; done
[ -e "$world/connections.ready" ] || fail "the sockets could not be made"

host=$(hostname)
session=(HOME="$world/home" HISTFILE="$world/home/.bash_history" TMPDIR="$world/tmp"
    XDG_RUNTIME_DIR="$world/run" DBUS_SESSION_BUS_ADDRESS="unix:path=$world/run/bus"
    AT_SPI_BUS_ADDRESS="unix:path=$world/run/at-spi" WAYLAND_DISPLAY="$world/run/wayland-0"
    XDG_SESSION_TYPE=wayland SESSION_MANAGER="local/$host:$world/run/ice,unix/$host:$world/run/ice"
    ICEAUTHORITY="$world/run/ICEauthority" XAUTHORITY="$world/home/.Xauthority")
users_files() { find "$world/home" "$world/run" -printf '%p %s %T@\n' | sort; }
before=$(users_files)

# As root, /dev/shm is a private one, which nothing but this run can write to.
shm=
private=()
if [ "$(id -u)" = 0 ] && unshare --mount true 2>/dev/null; then
    shm=$world/shm
    private=(unshare --mount)
fi
status=0
env "${session[@]}" "${private[@]}" bash -c '
    [ -z "$2" ] || mount -t tmpfs tmpfs /dev/shm || exit 99
    "$1/run.sh" "$3" first_run sigterm_while_the_command_is_stopped nohup_outlives_the_terminal \
        xsmp_logout
    status=$?
    [ -z "$2" ] || ls -A /dev/shm >"$2"
    exit $status' _ "$here" "$shm" "$program" >"$world/out" 2>&1 || status=$?
[ $status = 0 ] || fail "the cases failed in the user's session (status $status):"$'\n'"$(cat "$world/out")"
[ -s "$world/connections" ] && fail "the run reached the user's session:"$'\n'"$(cat "$world/connections")"
[ "$(users_files)" = "$before" ] ||
    fail "the run changed the user's files:"$'\n'"$(diff <(echo "$before") <(users_files))"
[ -z "$(ls -A "$world/tmp")" ] || fail "left in the temporary folder: $(ls -A "$world/tmp")"
[ -z "$shm" ] || [ ! -s "$shm" ] || fail "left in /dev/shm: $(cat "$shm")"

# Interrupted while a case's program runs, the run ends what it started.
of_the_run() { { env -i grep -lsF -- "$world/" /proc/[0-9]*/environ || true; } | cut -d/ -f3; }
a_program_runs() {
    local pid
    for pid in $(of_the_run); do
        [ "$(readlink "/proc/$pid/exe")" = "$program" ] && return 0
    done
    return 1
}
# As from a terminal: a script's background job would start with SIGINT ignored.
env --default-signal=INT "${session[@]}" setsid "$here/run.sh" "$program" a_manual_run_over_the_set_minute \
    >"$world/out" 2>&1 &
run=$!
for _ in $(seq 600); do a_program_runs && break; sleep 0.1; done
a_program_runs || fail "the interrupted run's case started no program: $(cat "$world/out")"
kill -INT -- -"$run"
for _ in $(seq 300); do kill -0 "$run" 2>/dev/null || break; sleep 0.1; done
kill -0 "$run" 2>/dev/null && fail "run.sh did not end within 30 s of Ctrl-C"
run=
left=$(of_the_run)
[ -z "$left" ] || fail "left running after Ctrl-C:"$'\n'"$(ps -o pid=,args= -p "$(paste -sd, <<<"$left")")"
[ -z "$(ls -A "$world/tmp")" ] || fail "left in the temporary folder after Ctrl-C: $(ls -A "$world/tmp")"
echo "e2e harness: ok${shm:+, with a private /dev/shm}"
