# The harness of the end-to-end tests: what a case uses to start the program, find its windows,
# click and read its controls by name, and judge how it ended; and the runner that gives each
# case a display and folder of its own. Sourced by run.sh; the cases are in cases/.

# What the program printed goes with the failure, since it often says why.
fail()
{
    echo "FAIL [$case]: $*" >&2
    [ -s "${out:-$work/stdout}" ] && sed 's/^/  | /' "${out:-$work/stdout}" >&2
    exit 1
}

# Ends a case that cannot run on this machine, saying why; the runner counts it as skipped,
# not as passed.
skip() {
    echo "$*" >"$results/$case.skipped"
    exit 0
}

# xdotool reads window names in the locale's encoding: in the POSIX locale, which a fresh
# machine has, a non-ASCII title matches nothing. The program itself runs in the caller's
# locale, whatever that is.
xdotool() { LC_ALL=C.UTF-8 command xdotool "$@"; }

# The case's display, a private Xvfb (tests/support/xvfb.sh, which run.sh sources).
start_display() {
    start_xvfb || fail "no Xvfb could be started"
    xvfb=$xvfb_pid
    export DISPLAY=$xvfb_display
}

# Starts the program (or the command given instead) with its settings in $config, by default
# the case's folder, and what it prints in $out, by default $work/stdout. As a terminal's shell
# starts it: SIGINT and SIGQUIT, which a script's background job ignores, at their defaults.
launch() {
    env --default-signal=INT,QUIT XDG_CONFIG_HOME="${config:-$work}" "${@:-$program}" \
        >"${out:-$work/stdout}" 2>&1 &
    app=$!
}

# Mounts a small tmpfs of $2 (default 64k) at $1; false where this machine allows no mounts.
small_disk() {
    mkdir -p "$1"
    mount -t tmpfs -o "size=${2:-64k}" tmpfs "$1" 2>/dev/null || return 1
    mounts+=("$1")
}

# Sets found to a visible window whose title is exactly $1, other than window $2, once drawn
# (drawn is in tests/support/xvfb.sh).
found_drawn() {
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "${2:-none}" | head -1)
    [ -n "$found" ] && drawn "$found"
}

# The id of the visible window whose title is exactly $1, waiting up to 120 s for it to be
# there and drawn; when none came, says on standard error what there was instead, for the
# case's report.
window() {
    wait_for 120 found_drawn "$1" && { echo "$found"; return 0; }
    local named all state
    named=$(xdotool search --name "^$1\$" 2>/dev/null | wc -l)
    all=$(xdotool search --onlyvisible --name . 2>/dev/null | while read -r id; do
        xdotool getwindowname "$id" 2>/dev/null; done | sort | uniq -c | paste -sd, -)
    state=$([ -n "${app:-}" ] && kill -0 "$app" 2>/dev/null && echo running || echo not running)
    echo "no drawn window '$1': $named named so (mapped or not), visible ones: ${all:-none};" \
        "program ${app:-none} $state" >&2
    return 1
}

windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }

# Starts window manager $1 (with arguments, if any) on the case's display and waits until it
# manages the screen.
start_window_manager() {
    "$@" >/dev/null 2>&1 &
    wait_for 30 wm_running || fail "$1 did not start"
}
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

lock_held() { ! flock -n "$work" true; }

# Sets holder_pid and holder_socket from the lock beside the settings in folder $1, whose text
# "PID SOCKET" is how a second start finds the running copy; false until it names a socket.
lock_names_a_socket() {
    read -r holder_pid holder_socket <"$1/.Tolvane.INI.running" 2>/dev/null && [ -n "$holder_socket" ]
}

# Waits up to 5 s for the copy holding the lock beside the settings in folder $2 (default the
# case's) to name its socket there, and checks that it is process $1 and that the socket is one.
copy_listens() {
    wait_for 5 lock_names_a_socket "${2:-$work}" || fail "the lock names no socket: $(cat "${2:-$work}/.Tolvane.INI.running")"
    [ "$holder_pid" = "$1" ] || fail "the lock names process $holder_pid, not $1"
    [ -S "$holder_socket" ] || fail "the lock names $holder_socket, which is no socket"
}

# Whether no process runs the program on this case's display any more (the cases beside run
# the same program on displays of their own); looked up anew on each call.
program_gone() {
    local pid
    for pid in $(pgrep -f -x "$program"); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "DISPLAY=$DISPLAY" && return 1
    done
    return 0
}

windows_are() { [ "$(windows_named "$1")" = "$2" ]; }

# Whether the time field of main window $1 shows a time, which it does once armed.
is_armed() { [[ "$(field_text "$1" IDC_TIME)" =~ ^[0-9]{2}:[0-9]{2}:[0-9]{2}$ ]]; }

keys() { xdotool windowfocus --sync "$1" && xdotool key --delay 50 "${@:2}"; }

# Types hour 12 and minute 34 into main window $1 and arms it with "Start", which pulls both.
arm_at_12_34() {
    keys "$1" ctrl+a 1 2 Tab ctrl+a 3 4
    click "$1" IDC_RADIO_START
    wait_for 5 is_armed "$1"
}

# The main window's size in pixels, its font's base units and every control's name, number
# and rectangle in pixels on the case's display: dialog_units reads the program's resources and
# measures the template's font, so no case depends on this machine's fonts. Dialog units
# become pixels as the platform rounds them, x * BASEX / 4 and y * BASEY / 8 to the nearest.
dialog_units() {
    local report cx cy
    report=$("${DIALOG_UNITS:?DIALOG_UNITS names the dialog_units helper}" 2>"$work/units.err") ||
        fail "dialog_units failed: $(cat "$work/units.err")"
    read -r _ _ _ cx cy base_x base_y <<<"$(grep -m1 '^dialog IDD_MAIN_DIALOG ' <<<"$report")"
    [ -n "$base_y" ] || fail "dialog_units told no main dialog"
    dlg_width=$(((cx * base_x + 2) / 4))
    dlg_height=$(((cy * base_y + 4) / 8))
    control_rects=$(awk -v bx="$base_x" -v by="$base_y" '
        $1 == "dialog" { main = $2 == "IDD_MAIN_DIALOG"; next }
        main { print $1, $2, int(($3 * bx + 2) / 4), int(($4 * by + 4) / 8),
                     int(($5 * bx + 2) / 4), int(($6 * by + 4) / 8) }' <<<"$report")
}

# Clicks control NAME ($2) of main window $1 at its centre, with button $3 (default 1).
click() {
    [ -n "${control_rects:-}" ] || dialog_units
    local x y w h
    read -r x y w h < <(awk -v name="$2" '$1 == name { print $3, $4, $5, $6; exit }' <<<"$control_rects")
    [ -n "$h" ] || fail "control $2 is not in the main window"
    xdotool mousemove --window "$1" $((x + w / 2)) $((y + h / 2)) click "${3:-1}"
}

# Clicks with button $2 the free spot of main window $1 between the group box and the buttons,
# where no control is: the place a right-click opens the system menu.
click_free_spot() {
    [ -n "${base_y:-}" ] || dialog_units
    xdotool mousemove --window "$1" $(((115 * base_x + 2) / 4)) $(((58 * base_y + 4) / 8)) click "${2:-1}"
}

# The copies a case arms for "the next minute" run on a clock of the case's own: the real one
# moved by libfaketime, the same for every copy, so that the next minute begins $1 seconds
# from now, whatever second it is. Preloaded without the faketime command, which would stand
# between the copy and the signals sent to it. Sets moved (the command that starts a copy on that
# clock), boundary (the minute's start on it, in seconds since the epoch), set_hour and
# set_minute; and starts a witness, a file of the user's own armed for that minute, whose
# command touches $work/ran_witness. A lead of 0 ends the case as skipped: the tries before
# missed their minute.
arm_for_a_minute_ahead() {
    local now offset folder=$work/witness
    [ "$1" = 0 ] && skip "precondition missed: twice the copies came up after their minute had begun"
    now=$(date +%s)
    offset=$(((60 - (now + $1) % 60) % 60))
    faketime_pair
    moved=(env "LD_PRELOAD=/usr/\$LIB/faketime/libfaketime.so.1" "FAKETIME=+$offset" "$faketime_shared" "$program")
    boundary=$((now + offset + $1))
    set_hour=$(date -d "@$boundary" +%-H)
    set_minute=$(date -d "@$boundary" +%-M)
    clock_offset=$offset
    rm -rf "$folder" "$work/ran_witness"
    mkdir -p "$folder"
    settings_text Program="touch \"$work/ran_witness\"" Hour="$set_hour" Minute="$set_minute" Status=1 \
        >"$folder/Tolvane.INI"
    config=$folder out=$work/witness.out launch "${moved[@]}"
    witness=$app
}
# Sets clock to the words that start a program on a clock that reads date $1 now and runs on
# from there, the same for the commands it starts: libfaketime preloaded with an offset. Not the
# faketime command, which leaves its semaphore in /dev/shm when it is killed, where a later one
# with the same process number then cannot start.
clock_reading() {
    local offset=$(($(date -d "$1" +%s) - $(date +%s)))
    faketime_pair
    clock=(env "LD_PRELOAD=/usr/\$LIB/faketime/libfaketime.so.1" "FAKETIME=$([ $offset -ge 0 ] && echo +)$offset"
        "$faketime_shared")
}
# The library itself makes a shared memory and a semaphore in /dev/shm, named after the first
# process it is preloaded into, unless FAKETIME_SHARED names a pair to use; that process leaves
# them there when it is killed or has started others. So the case's clocks all use one pair,
# made by a holder of the case's own, which the case's end removes (end_the_case).
faketime_pair() {
    [ -n "${faketime_holder:-}" ] && return
    env "LD_PRELOAD=/usr/\$LIB/faketime/libfaketime.so.1" FAKETIME=+0 sh -c 'exec sleep 3600' &
    faketime_holder=$!
    wait_for 10 test -e "/dev/shm/sem.faketime_sem_$faketime_holder" || fail "libfaketime made no shared memory"
    faketime_shared="FAKETIME_SHARED=/faketime_sem_$faketime_holder /faketime_shm_$faketime_holder"
}
moved_clock_reached() { [ $(($(date +%s) + clock_offset)) -ge "$1" ]; }

# After copies armed for the minute at $boundary were started: waits until their $1 windows
# and the witness's are up; false when they came only after that minute had begun, which the
# case then tries again, as its own miss and no fault of the program's. Otherwise waits for
# the witness's command, which a tick inside the minute runs, and for the moved clock to be two
# seconds into that minute: a copy that would run a command has run it.
ahead_of_the_minute_with() {
    local windows=$(($1 + 1))
    if ! wait_for 60 windows_are Tolvane "$windows"; then
        fail "$(windows_named Tolvane) windows"
    fi
    moved_clock_reached "$boundary" && return 1
    wait_for 90 test -e "$work/ran_witness" ||
        fail "a file of the user's own armed for $set_hour:$set_minute did not run: $(cat "$work/witness.out")"
    wait_for 10 moved_clock_reached $((boundary + 2)) || fail "the clock did not pass the minute"
}

# Ends the copies of processes $@ and the witness before a case tries again.
end_copies() {
    kill -TERM "$@" "$witness" 2>/dev/null
    wait_for 10 windows_are Tolvane 0 || fail "the copies did not end"
    wait "$@" "$witness" 2>/dev/null
}

# Shell text for a command in a settings file that lasts while $work/hold is there, for at
# most two minutes: the case, not the machine's speed, decides when the command ends.
while_held() { printf 'for i in $(seq 2400); do [ -e "%s/hold" ] || break; sleep 0.05; done' "$work"; }

# Waits for the command that follows to succeed, trying it every tenth of a second for $1
# seconds; a try that is slow itself on a busy machine does not count against the others.
wait_for() {
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
    return 1
}

clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
clipboard_is_not() { xclip -o -selection clipboard >/dev/null 2>&1 && ! clipboard_is "$1"; }

# The text of edit field NAME ($2) of main window $1, read back through the clipboard; a mark
# put there first tells the copy from what was there before. False when nothing was copied.
field_text() {
    local mark="(nothing copied yet)"
    # xclip stays to serve the mark until the copy takes the clipboard; not on our output.
    printf %s "$mark" | xclip -selection clipboard -i >/dev/null 2>&1
    wait_for 5 clipboard_is "$mark" || return 1
    click "$1" "$2"
    keys "$1" ctrl+a ctrl+c
    wait_for 5 clipboard_is_not "$mark" || return 1
    xclip -o -selection clipboard 2>/dev/null
}

# Waits up to $2 seconds (default 20) for the program to end, which must be cleanly: exit
# status $3 (default 0) and no report of a sanitizer.
wait_exit() {
    local status
    for _ in $(seq $((${2:-20} * 10))); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1"
            status=$?
            [ $status = "${3:-0}" ] || fail "the program ended with status $status"
            ! grep -q -E 'Sanitizer|runtime error' "${out:-$work/stdout}" || fail "a sanitizer reported"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

settings() { cat "$work/${1:-Tolvane}.INI" 2>/dev/null; }

expect_settings() {
    local want=$1 got
    got=$(settings "${2:-Tolvane}")
    [ "$got" = "$want" ] || fail "settings file is"$'\n'"$got"$'\n'"expected"$'\n'"$want"
}

shot() {
    import -window "$1" "$shots/$case-$2.png" 2>/dev/null &&
        { [ -z "${shots_owner:-}" ] || chown "$shots_owner" "$shots/$case-$2.png"; }
}

# Opens the about box of main window $1 through its system menu, from a right-click on a free
# spot: a window manager may keep Alt+Space for a menu of its own.
open_about_box() {
    click_free_spot "$1" 3
    wait_for 5 menu_open || fail "no system menu"
    xdotool key Up Return
}

# Whether a menu (a window without a name) has opened over the windows of the program.
menu_open() { [ "$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l)" -gt 1 ]; }

# The functions a window's Motif hints ask for, by name, sorted.
motif_functions() {
    local hints f names=()
    hints=$(xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= //p' | tr -d ' ')
    f=$(( $(cut -d, -f2 <<<"$hints") ))
    (( f & 2 )) && names+=(resize); (( f & 4 )) && names+=(move)
    (( f & 8 )) && names+=(minimize); (( f & 16 )) && names+=(maximize)
    (( f & 32 )) && names+=(close)
    printf '%s\n' "${names[@]}" | sort | paste -sd' '
}

# A text of the program's resources by its id (a string or a dialog's caption), %1 to %9 filled
# from the arguments; the cases look for what the program says in these words.
text_of() { /usr/bin/python3 "$top/tests/e2e/resource_text.py" "$top" "$@"; }
# Whether no about box is open, its title read anew at each look.
about_box_gone() { windows_are "$(text_of IDD_ABOUTBOX)" 0; }

# The settings file a save writes for the values given as KEY=VALUE, the others as a first run
# has them: the cases name what they expect, not every key (settings_text, beside dialog_units).
settings_text() { "${SETTINGS_TEXT:-${DIALOG_UNITS%/*}/settings_text}" "$@"; }
defaults=$(settings_text) || { echo "settings_text did not run" >&2; exit 2; }


# The processes of the case that are still there: those whose environment or command line
# names the case's folder, as that of everything started since run_case set HOME and TMPDIR
# does, wherever they went (a terminal's session, a daemon of a bus). The shell's own process
# and its subshells were made before, and grep's environment is emptied.
processes_of_the_case() {
    local files=(/proc/[0-9]*/environ /proc/[0-9]*/cmdline) pid
    for pid in $(env -i grep -lsF -- "$work" "${files[@]}" | cut -d/ -f3 | sort -u); do
        [ "$pid" != $$ ] && [ "$pid" != "$BASHPID" ] && echo "$pid"
    done
}

# Ends whatever the case left running, asked to at first, and then for good. A stopped case
# gets SIGTERM twice from its timeout (itself and its process group), and the second must not
# cut this short.
end_the_case() {
    local left
    trap '' TERM INT HUP
    kill $(jobs -p) 2>/dev/null
    kill -CONT $(jobs -p) 2>/dev/null # a job the case stopped gets its end when let go on
    for _ in $(seq 50); do
        left=$(processes_of_the_case)
        [ -z "$left" ] && break
        kill $left 2>/dev/null
        sleep 0.1
    done
    [ -n "$left" ] && kill -KILL $left 2>/dev/null
    wait 2>/dev/null
    [ -z "${faketime_holder:-}" ] ||
        rm -f "/dev/shm/faketime_shm_$faketime_holder" "/dev/shm/sem.faketime_sem_$faketime_holder"
    for m in "${mounts[@]}"; do umount "$m"; done
    rm -rf "$work"
}

run_case() {
    case=$1
    work=$(mktemp -d)
    app=
    xvfb=
    mounts=()
    faketime_holder=
    trap end_the_case EXIT
    # What the case and the programs it starts write stays in its folder: a home, settings,
    # caches and temporary files of their own, and no session's runtime folder, as on a
    # machine with nobody logged in.
    mkdir -m 700 "$work/.home" "$work/.tmp"
    export HOME=$work/.home TMPDIR=$work/.tmp XDG_CONFIG_HOME=$work/.home/.config
    unset XDG_RUNTIME_DIR XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME
    leave_the_users_session
    start_display
    "case_$case"
}

# Runs the named cases side by side, a few at a time so that a slow machine keeps up; a case
# is stopped after $case_seconds (default 600), which only one that hangs takes.
run_batch() {
    local c
    results=$(mktemp -d)
    for c in "$@"; do
        while [ "$(jobs -r | wc -l)" -ge "${E2E_JOBS:-4}" ]; do wait -n || true; done
        (timeout "${case_seconds:-600}" bash -c "$(declare -f); $(declare -p program here top shots shots_owner defaults results accounts); run_case $c"
            case $? in
            0) touch "$results/$c" ;;
            124) echo "FAIL [$c]: still running after ${case_seconds:-600} s" >&2 ;;
            esac) &
    done
    wait
    for c in "$@"; do
        if [ -e "$results/$c.skipped" ]; then
            echo "skipped: e2e $c: $(cat "$results/$c.skipped")"
            skipped=$((skipped + 1))
        elif [ -e "$results/$c" ]; then
            echo "ok: $c"
            passed=$((passed + 1))
        else
            echo "FAILED: $c"
            failed=$((failed + 1))
        fi
    done
    rm -rf "$results"
}

# An interrupted run (Ctrl-C, a hang-up, SIGTERM from ctest) stops the cases that run, which
# then tidy up as at their end: each runs under a timeout, in a process group of its own that
# a terminal's Ctrl-C does not reach.
stop_the_cases() {
    local job
    for job in $(jobs -p); do pkill -TERM -P "$job"; done
    wait
    rm -rf "${results:-}"
}

