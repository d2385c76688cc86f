#!/usr/bin/env bash
# End-to-end tests: the built executable as a separate process under a private Xvfb, driven
# with real X input, judged by what a user would see: the settings file, what the command
# wrote, the windows that exist and screenshots. Each case has its own display and folder,
# and the cases run side by side.
#   BUILD_DIR=build run.sh PROGRAM [CASE...]   (BUILD_DIR for the installation case)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "$1")
shift
shots=${E2E_SHOTS:-$(dirname "$program")/e2e-shots}
mkdir -p "$shots"

# --- helpers, used inside a case -------------------------------------------------------------

# What the program printed goes with the failure, since it often says why.
fail()
{
    echo "FAIL [$case]: $*" >&2
    [ -s "$work/stdout" ] && sed 's/^/  | /' "$work/stdout" >&2
    exit 1
}

# Xvfb picks a free display itself and tells which, so parallel cases never share one. Without
# -noreset it resets whenever its last client leaves and refuses a program connecting just then.
start_display() {
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    local n
    for _ in $(seq 100); do
        n=$(head -1 "$work/display")
        [ -n "$n" ] && { export DISPLAY=":$n"; return; }
        kill -0 $xvfb 2>/dev/null || break
        sleep 0.1
    done
    fail "no Xvfb could be started"
}

# Starts the program (or the command given instead) with its settings in $config, by default
# the case's folder.
launch() {
    env XDG_CONFIG_HOME="${config:-$work}" "${@:-$program}" >"$work/stdout" 2>&1 &
    app=$!
}

# Mounts a small tmpfs of $2 (default 64k) at $1; false where this machine allows no mounts.
small_disk() {
    mkdir -p "$1"
    mount -t tmpfs -o "size=${2:-64k}" tmpfs "$1" 2>/dev/null || return 1
    mounts+=("$1")
}

# The id of the visible window whose title is exactly $1, waiting up to 20 s for it, and
# then a moment more for the program to take its first input.
window() {
    local id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
        [ -n "$id" ] && { sleep 0.7; echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }

# Starts window manager $1 on the case's display and waits until it manages the screen.
start_window_manager() {
    "$1" >/dev/null 2>&1 &
    wait_for 10 wm_running || fail "$1 did not start"
}
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

lock_held() { ! flock -n "$work" true; }

# Whether no process runs the program any more; pgrep runs anew on each call.
program_gone() { ! pgrep -f -x "$program" >/dev/null; }

windows_are() { [ "$(windows_named "$1")" = "$2" ]; }

# Whether the time field of main window $1 shows a time, which it does once armed.
is_armed() { [[ "$(field_text "$1" 10 20)" =~ ^[0-9]{2}:[0-9]{2}:[0-9]{2}$ ]]; }

keys() { xdotool windowfocus --sync "$1" && sleep 0.2 && xdotool key --delay 50 "${@:2}"; }

# The main window's size in pixels and its font's base units on the case's display, as the
# program realises them: dialog_units says, so no case depends on this machine's fonts.
dialog_units() {
    read -r dlg_width dlg_height base_x base_y < <("${DIALOG_UNITS:?DIALOG_UNITS names the dialog_units helper}")
    [ -n "$base_y" ] || fail "dialog_units said nothing"
}

# Pixels for dialog units $1 along base unit $2 per $3 units, rounded as the program rounds.
pixels() { echo $(( ($1 * $2 + $3 / 2) / $3 )); }

# Clicks a control of the main window at its centre, given in dialog units (x, y, cx, cy),
# with button $6 (default 1).
click_dlu() {
    [ -n "${base_y:-}" ] || dialog_units
    xdotool mousemove --window "$1" "$(pixels $(($2 + $4 / 2)) "$base_x" 4)" \
        "$(pixels $(($3 + $5 / 2)) "$base_y" 8)" click "${6:-1}"
}

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
    return 1
}

# The text of an edit field at dialog units x, y, read back through the clipboard.
field_text() {
    click_dlu "$1" "$2" "$3" 4 4
    keys "$1" ctrl+a ctrl+c
    sleep 0.2
    xclip -o -selection clipboard 2>/dev/null
}

# Waits up to $2 seconds (default 5) for the program to end, which must be cleanly: exit
# status $3 (default 0) and no report of a sanitizer.
wait_exit() {
    local status
    for _ in $(seq $((${2:-5} * 10))); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1"
            status=$?
            [ $status = "${3:-0}" ] || fail "the program ended with status $status"
            ! grep -q -E 'Sanitizer|runtime error' "$work/stdout" || fail "a sanitizer reported"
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

shot() { import -window "$1" "$shots/$case-$2.png" 2>/dev/null; }

# Opens the about box of main window $1 through its system menu, from a right-click on a free
# spot: a window manager may keep Alt+Space for a menu of its own.
open_about_box() {
    click_dlu "$1" 113 56 4 4 3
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

defaults=$'[Merker]\nProgram=\nHour=0\nMinute=0\nStatus=0'

# --- the cases ------------------------------------------------------------------------------

case_first_run() {
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    shot "$main" window
    dialog_units
    [ "$(identify -format %wx%h "$shots/$case-window.png")" = "${dlg_width}x$dlg_height" ] ||
        fail "the window is not the template's $dlg_width x $dlg_height pixels"
    [ "$(field_text "$main" 90 20)" = 0 ] || fail "hour does not show 0"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
    expect_settings "$defaults"
}

case_daily_start() {
    printf '[Merker]\nProgram=date +%%T.%%N >> "%s/launched"\nHour=7\nMinute=30\nStatus=1\n' \
        "$work" >"$work/Tolvane.INI"
    launch faketime '2026-12-15 07:29:54' "$program"
    local main
    main=$(window Tolvane) || fail "no main window"
    sleep 67 # to about 07:31:02: the set minute and a little after
    shot "$main" after
    local lines
    lines=$(wc -l <"$work/launched" 2>/dev/null || echo 0)
    [ "$lines" = 1 ] || fail "the command ran $lines times in its minute"
    # How soon in the minute is measured by bench/latency.sh, not asserted here.
    grep -q '^07:30:' "$work/launched" || fail "ran at $(cat "$work/launched"), not at 07:30"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

case_enter_runs_and_blocks() {
    printf '[Merker]\nProgram=touch "%s/started"; sleep 3; date +%%s.%%N > "%s/done"\n' "$work" \
        "$work" >"$work/Tolvane.INI"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    keys "$main" Return # the hour field has the focus
    wait_for 5 test -e "$work/started" || fail "the command did not start"
    keys "$main" Escape # pressed on the blocked window: dropped when the command ends
    [ -e "$work/done" ] && fail "the command ended too early"
    kill -0 $app 2>/dev/null || fail "the window closed while the command was running"
    wait_for 10 test -e "$work/done" || fail "the command did not run"
    sleep 1
    kill -0 $app 2>/dev/null || fail "the Escape pressed during the command was acted on"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

# Clicks on "&Start" while its command blocks the window start nothing more: one click, one run.
case_clicks_during_a_command() {
    printf '[Merker]\nProgram=echo run >> "%s/runs"; sleep 3\n' "$work" >"$work/Tolvane.INI"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    click_dlu "$main" 185 70 50 14 # "&Start"
    wait_for 5 test -e "$work/runs" || fail "the command did not start"
    for _ in 1 2 3; do
        click_dlu "$main" 185 70 50 14
        sleep 0.3
    done
    sleep 4
    [ "$(wc -l <"$work/runs")" = 1 ] || fail "$(wc -l <"$work/runs") runs for one click"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

# The command's bytes, whatever they are, reach the shell and the settings file unchanged:
# a command from a Windows settings file in its code page, with valid UTF-8 beside it.
case_command_bytes_survive() {
    local command
    command=$(printf "printf '%%s' 'caf\xe9 \xc3\xa9 \x80\xff\xc0\xaf' > \"%s/got\"" "$work")
    printf '[Merker]\nProgram=%s\nHour=7\n' "$command" >"$work/Tolvane.INI"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    keys "$main" Return
    wait_for 5 test -e "$work/got" || fail "the command did not run"
    [ "$(od -An -tx1 "$work/got" | tr -d ' \n')" = 636166e920c3a92080ffc0af ] ||
        fail "the shell got $(od -An -tx1 "$work/got")"
    click_dlu "$main" 185 40 50 14 # OK pulls and saves
    wait_exit $app || fail "OK did not end the program"
    grep -qxF "Program=$command" "$work/Tolvane.INI" || fail "saved: $(settings | od -c | head)"
}

# A command longer than the kernel takes as one argument runs as a short one does.
case_long_command() {
    printf '[Merker]\nProgram=: %s; touch "%s/long"\n' "$(head -c 200000 /dev/zero | tr '\0' x)" \
        "$work" >"$work/Tolvane.INI"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    keys "$main" Return
    wait_for 10 test -e "$work/long" || fail "the long command did not run"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
    [ "$(grep -c x "$work/Tolvane.INI")" = 1 ] && [ "$(wc -c <"$work/Tolvane.INI")" -gt 200000 ] ||
        fail "the long command was not saved whole"
}

# A signal ends the program and saves while its system menu is open, or an edit's own menu.
case_signals_with_a_menu_open() {
    local sig main menu
    for sig in TERM HUP INT QUIT edit_menu; do
        rm -f "$work/Tolvane.INI"
        launch
        main=$(window Tolvane) || fail "$sig: no main window"
        keys "$main" ctrl+a 1 2 Tab ctrl+a 3 4
        click_dlu "$main" 135 40 31 10 # "Start" pulls and arms
        wait_for 5 is_armed "$main" || fail "$sig: \"Start\" did not arm"
        if [ $sig = edit_menu ]; then
            click_dlu "$main" 10 70 165 14 3 # the command field's own menu
        else
            click_dlu "$main" 113 56 4 4 3 # the system menu, from a free spot
        fi
        wait_for 5 menu_open || fail "$sig: no menu"
        kill -${sig/edit_menu/TERM} $app
        # Within a second the windows are gone and the settings saved; a sanitizer's leak check
        # may make the process itself take longer to go.
        wait_for 1 grep -q '^Minute=34$' "$work/Tolvane.INI" ||
            fail "SIG$sig did not save within a second: $(settings)"
        wait_for 1 windows_are Tolvane 0 || fail "SIG$sig left a window"
        wait_exit $app || fail "SIG$sig did not end the program"
        expect_settings $'[Merker]\nProgram=\nHour=12\nMinute=34\nStatus=1'
    done
}

case_hour_24() {
    launch
    local main box
    main=$(window Tolvane) || fail "no main window"
    keys "$main" ctrl+a 2 4
    click_dlu "$main" 135 40 31 10 # "Start"
    wait_for 5 windows_are Tolvane 2 || fail "no message box captioned Tolvane"
    box=$(xdotool search --onlyvisible --name '^Tolvane$' | grep -v "^$main\$" | head -1)
    shot "$box" message
    keys "$box" Return
    wait_for 5 windows_are Tolvane 1 || fail "the message box did not close"
    [ "$(field_text "$main" 90 20)" = 0 ] || fail "hour does not show 0"
    click_dlu "$main" 185 40 50 14 # "OK" pulls the radio index too
    wait_exit $app || fail "OK did not end the program"
    expect_settings "$defaults"
}

case_renamed_executable() {
    cp "$program" "$work/Wecker"
    launch "$work/Wecker"
    local main
    main=$(window Tolvane) || fail "no main window" # the caption is the template's
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
    expect_settings "$defaults" Wecker
    [ -e "$work/Tolvane.INI" ] && fail "Tolvane.INI was written"
    true
}

case_installed_program() {
    [ -n "${BUILD_DIR:-}" ] || { echo "skipped: BUILD_DIR not given" >&2; return 0; }
    cmake --install "$BUILD_DIR" --prefix "$work/prefix" >/dev/null || fail "install failed"
    local id=io.github.tolvane.Tolvane size report
    desktop-file-validate "$work/prefix/share/applications/$id.desktop" ||
        fail "the desktop entry is not valid"
    desktop-file-validate "$work/prefix/share/tolvane/autostart/$id.desktop" ||
        fail "the autostart entry is not valid"
    report=$(appstreamcli validate --pedantic --no-net "$work/prefix/share/metainfo/$id.metainfo.xml" 2>&1) ||
        fail "the metainfo is not valid: $report"
    grep -q '^[EW]:' <<<"$report" && fail "the metainfo has warnings: $report"
    for size in 16 22 24 32 48 64 128 256; do
        [ "$(identify -format %wx%h "$work/prefix/share/icons/hicolor/${size}x$size/apps/$id.png")" = "${size}x$size" ] ||
            fail "no $size x $size icon"
    done
    [ -f "$work/prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
    # Rendered from the drawing, a large icon has the soft edges an enlarged 16-colour one lacks.
    [ "$(identify -format %k "$work/prefix/share/icons/hicolor/256x256/apps/$id.png")" -gt 64 ] ||
        fail "the 256 x 256 icon is the small picture enlarged"
    launch "$work/prefix/bin/Tolvane"
    local main
    main=$(window Tolvane) || fail "the installed program shows no window"
    [ "$(/usr/bin/python3 "$here/window_icon.py" "$main" 256)" -gt 64 ] ||
        fail "the window's 256 x 256 icon is not the rendering"
    keys "$main" F1
    wait_for 5 windows_are 'Tolvane Help: The main window' 1 || fail "the installed help is not found"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
    expect_settings "$defaults"
}

case_daily_start_under_load() {
    local i
    for i in $(seq "$(nproc)"); do
        timeout 80 sh -c 'while :; do :; done' &
    done
    case_daily_start
}

# One copy per settings file: a second start brings the running copy's window to the front and
# ends at once, also while that copy is blocked in a command, and from a minimised window; a
# renamed executable is another program with settings of its own, and runs beside.
case_one_copy_per_settings_file() {
    start_window_manager openbox
    printf '[Merker]\nProgram=echo run >> "%s/runs"; sleep 30\n' "$work" >"$work/Tolvane.INI"
    launch
    local first=$app main second
    main=$(window Tolvane) || fail "no first window"
    launch
    wait_exit $app 10 || fail "the second start did not end"
    windows_are Tolvane 1 || fail "$(windows_named Tolvane) windows"
    [ -s "$work/stdout" ] && grep -qv QStandardPaths "$work/stdout" && fail "the second start said: $(cat "$work/stdout")"
    xdotool windowminimize "$main"
    wait_for 5 windows_are Tolvane 0 || fail "the window was not minimised"
    launch
    wait_exit $app 10 || fail "the second start did not end"
    wait_for 5 windows_are Tolvane 1 || fail "the second start did not restore the window"
    keys "$main" Return
    wait_for 5 test -e "$work/runs" || fail "the command did not start"
    launch # while the first copy is blocked in its command of 30 s
    wait_exit $app 10 || fail "the second start hung on the blocked copy"
    cp "$program" "$work/Wecker"
    launch "$work/Wecker"
    local other=$app
    wait_for 20 windows_are Tolvane 2 || fail "the renamed executable did not run beside"
    [ "$(wc -l <"$work/runs")" = 1 ] || fail "the command ran $(wc -l <"$work/runs") times"
    app=$other
    kill -TERM $app
    wait_exit $app || fail "the renamed copy did not end"
    app=$first
    kill -TERM $app # saves and waits for the command, until the second request
    wait_for 5 windows_are Tolvane 0 || fail "the first copy's window stayed"
    kill -TERM $app
    wait_exit $app 10 || fail "the first copy did not end"
}

# Another user who takes the name the running copy listens under is not handed over to.
case_running_copy_name_taken_by_another_user() {
    [ "$(id -u)" = 0 ] || { echo "skipped: only root can act as another user" >&2; return 0; }
    local name
    name=$(/usr/bin/python3 -c '
import sys
h = 14695981039346656037
for b in sys.argv[1].encode():
    h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
print("tolvane-0-%016x" % h)' "$work/Tolvane.INI")
    setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind("\0" + sys.argv[1])
s.listen(1)
time.sleep(60)' "$name" &
    wait_for 5 grep -q "@$name\$" /proc/net/unix || fail "the other user could not listen"
    launch
    local main
    main=$(window Tolvane) || fail "the program handed over to another user's socket"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

# The message box that says a save failed, once the main window $1 has gone.
failed_save_box() {
    local id
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name '^Tolvane$' 2>/dev/null | grep -v "^$1\$" | head -1)
        [ -n "$id" ] && { sleep 0.5; echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Settings that cannot be written stay as they were; the user is told and the status says so.
# Closed by the user: a line, a message box, status 1. Ended by a signal: the line, status 1.
case_settings_cannot_be_written() {
    local old=$'[Merker]\nProgram=keep me\nHour=7\nMinute=30\nStatus=0' how main box
    small_disk "$work/full" 16k && small_disk "$work/ro" &&
        mkdir -p "$work/linked" "$work/ro_file" "$work/ro_folder" ||
        { echo "skipped: no mounts here" >&2; return 0; }
    printf '%s\n' "$old" >"$work/full/Tolvane.INI"
    head -c 64k /dev/zero >"$work/full/filler" 2>/dev/null # the disk is full now
    printf '%s\n' "$old" >"$work/ro/Tolvane.INI"
    ln -s "$work/ro/Tolvane.INI" "$work/linked/Tolvane.INI"
    mount -o remount,ro "$work/ro" || fail "could not make the folder read-only"
    printf '%s\n' "$old" >"$work/ro_file/Tolvane.INI"
    chmod 444 "$work/ro_file/Tolvane.INI"
    printf '%s\n' "$old" >"$work/ro_folder/Tolvane.INI"
    chmod 555 "$work/ro_folder"
    for how in full ro linked ro_file ro_folder signal; do
        local folder=$work/${how/signal/ro}
        config=$folder launch
        main=$(window Tolvane) ||
            fail "$how: no main window; the program $(kill -0 $app 2>/dev/null && echo runs ||
                echo has ended)"
        keys "$main" ctrl+a 1 2
        if [ $how = signal ]; then
            click_dlu "$main" 135 40 31 10 # "Start" takes hour 12 over
            wait_for 5 is_armed "$main" || fail "$how: \"Start\" did not arm"
            kill -TERM $app
            wait_exit $app 5 1 || fail "$how: SIGTERM did not end the program"
            [ "$(windows_named Tolvane)" = 0 ] || fail "$how: a window stayed"
        else
            click_dlu "$main" 185 40 50 14 # OK: hour 12, which cannot be saved
            box=$(failed_save_box "$main") || fail "$how: no message box said the save failed"
            [ $how = ro ] && shot "$box" message
            kill -0 $app 2>/dev/null || fail "$how: the program ended before the box was read"
            keys "$box" Return
            wait_exit $app 5 1 || fail "$how: the program did not end after the box"
        fi
        grep -q "settings could not be saved to $folder/Tolvane.INI: ." "$work/stdout" ||
            fail "$how: no line named the file and the reason"
        [ "$(cat "$folder/Tolvane.INI")" = "$old" ] || fail "$how: the old file changed"
    done
    chmod 755 "$work/ro_folder"
    [ -L "$work/linked/Tolvane.INI" ] || fail "the link was replaced"
}

# A settings file that is not a file is not waited on: a FIFO gives the window at once, and a
# signal still ends the program, which cannot save over it.
case_settings_file_is_a_fifo() {
    mkfifo "$work/Tolvane.INI"
    local began main
    began=$(date +%s%N)
    launch
    main=$(window Tolvane) || fail "no main window"
    (( ($(date +%s%N) - began) / 1000000 < 2700 )) || fail "the window came late"
    grep -q "$work/Tolvane.INI is not used: it is not a regular file" "$work/stdout" ||
        fail "no line said why the file is not used"
    kill -TERM $app
    wait_exit $app 5 1 || fail "SIGTERM did not end the program"
    [ -p "$work/Tolvane.INI" ] || fail "the FIFO was replaced"
}

# A settings file that another user owns or can write is not the user's: nothing in it runs.
case_foreign_settings_file() {
    [ "$(id -u)" = 0 ] || { echo "skipped: only root can give files to another user" >&2; return 0; }
    local how main shared=$work/shared
    mkdir -m 1777 "$shared"
    for how in owned_by_another writable_by_all link_of_another; do
        rm -rf "${shared:?}"/*
        printf '[Merker]\nProgram=touch "%s/ran"\nHour=%s\nMinute=%s\nStatus=1\n' "$work" \
            "$(date +%-H)" "$(date +%-M)" >"$shared/real"
        case $how in
        owned_by_another) mv "$shared/real" "$shared/Tolvane.INI" && chown 65534 "$shared/Tolvane.INI" ;;
        writable_by_all) mv "$shared/real" "$shared/Tolvane.INI" && chmod 666 "$shared/Tolvane.INI" ;;
        link_of_another) ln -s "$shared/real" "$shared/Tolvane.INI" && chown -h 65534 "$shared/Tolvane.INI" ;;
        esac
        config=$shared launch
        main=$(window Tolvane) || fail "$how: no main window"
        sleep 2
        [ -e "$work/ran" ] && fail "$how: the foreign command ran"
        grep -q "$shared/Tolvane.INI is not used" "$work/stdout" || fail "$how: no line said why"
        kill -TERM $app
        wait_exit $app 5 1 || fail "$how: SIGTERM did not end the program"
        grep -q '^Program=touch' "$shared/Tolvane.INI" "$shared/real" 2>/dev/null ||
            fail "$how: the foreign file was written over"
    done
}

# Without HOME and XDG_CONFIG_HOME the settings go to the user's home from the password
# database; a private mount namespace puts a scratch folder over it for the test.
case_no_home_no_xdg() {
    local home
    home=$(getent passwd "$(id -u)" | cut -d: -f6)
    mkdir -p "$work/home"
    unshare --mount true 2>/dev/null || { echo "skipped: no mount namespaces here" >&2; return 0; }
    env -u HOME -u XDG_CONFIG_HOME unshare --mount sh -c 'mount --bind "$0" "$1" && exec "$2"' \
        "$work/home" "$home" "$program" >"$work/stdout" 2>&1 &
    app=$!
    local main
    main=$(window Tolvane) || fail "no main window"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
    [ "$(cat "$work/home/.config/Tolvane.INI")" = "$defaults" ] ||
        fail "no settings in the home folder's .config"
}

case_every_close_saves() {
    local how main
    for how in ok escape close_box; do
        rm -f "$work/Tolvane.INI"
        launch
        main=$(window Tolvane) || fail "no main window"
        keys "$main" ctrl+a 1 2 # hour 12, taken over only by OK
        case $how in
        ok) click_dlu "$main" 185 40 50 14 ;;
        escape) keys "$main" Escape ;;
        close_box) /usr/bin/python3 "$here/wm_close.py" "$main" ;;
        esac
        wait_exit $app || fail "$how did not end the program"
        if [ $how = ok ]; then
            expect_settings $'[Merker]\nProgram=\nHour=12\nMinute=0\nStatus=0'
        else
            expect_settings "$defaults"
        fi
    done
}

# Each ending signal ends the program the way the close box does: the last pull is saved.
case_signals_save() {
    local sig main
    for sig in TERM HUP INT QUIT; do
        rm -f "$work/Tolvane.INI"
        launch
        main=$(window Tolvane) || fail "$sig: no main window"
        keys "$main" ctrl+a 1 2 Tab ctrl+a 3 4
        click_dlu "$main" 135 40 31 10 # "Start" pulls and arms
        wait_for 5 is_armed "$main" || fail "$sig: \"Start\" did not arm"
        kill -$sig $app
        wait_exit $app || fail "SIG$sig did not end the program"
        expect_settings $'[Merker]\nProgram=\nHour=12\nMinute=34\nStatus=1'
    done
}

# While a command runs the window is blocked, yet the settings are written within a second of
# the signal; the program ends once the command has.
case_signal_while_a_command_runs() {
    printf '[Merker]\nProgram=touch "%s/started"; sleep 4; touch "%s/done"\nHour=3\n' "$work" \
        "$work" >"$work/Tolvane.INI"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    keys "$main" ctrl+a 9 Return # the launch pulls hour 9
    wait_for 5 test -e "$work/started" || fail "the command did not start"
    kill -TERM $app
    wait_for 1 grep -q '^Hour=9$' "$work/Tolvane.INI" || fail "not saved within a second: $(settings)"
    [ -e "$work/done" ] && fail "the command was cut short"
    wait_exit $app 10 || fail "the program did not end after the command"
    [ -e "$work/done" ] || fail "the command did not finish"
    # A second request does not wait for the command: the settings are saved already.
    rm -f "$work/started" "$work/done"
    printf '[Merker]\nProgram=touch "%s/started"; sleep 10; touch "%s/done"\n' "$work" "$work" \
        >"$work/Tolvane.INI"
    launch
    main=$(window Tolvane) || fail "no main window"
    keys "$main" ctrl+a 8 Return
    wait_for 5 test -e "$work/started" || fail "the command did not start again"
    kill -TERM $app
    wait_for 1 grep -q '^Hour=8$' "$work/Tolvane.INI" || fail "not saved within a second: $(settings)"
    kill -TERM $app
    wait_exit $app 3 || fail "a second SIGTERM did not end the program at once"
    [ -e "$work/done" ] && fail "the program waited for the command"
    true
}

# A lost display connection still saves, then ends with a failure status and one line.
case_display_lost() {
    local how main status
    for how in server_killed window_killed; do
        rm -f "$work/Tolvane.INI"
        [ $how = server_killed ] || kill -0 $xvfb 2>/dev/null || start_display
        launch
        main=$(window Tolvane) || fail "$how: no main window"
        keys "$main" ctrl+a 1 2 Tab ctrl+a 3 4
        click_dlu "$main" 135 40 31 10
        wait_for 5 is_armed "$main" || fail "$how: \"Start\" did not arm"
        case $how in
        server_killed) kill $xvfb ;;
        window_killed) xdotool windowkill "$main" ;;
        esac
        for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
        kill -0 $app 2>/dev/null && fail "$how: the program did not end"
        wait $app
        status=$?
        [ $status -ne 0 ] || fail "$how: ended with status 0"
        expect_settings $'[Merker]\nProgram=\nHour=12\nMinute=34\nStatus=1'
        grep -q 'connection to the display was lost' "$work/stdout" || fail "$how: no line said why"
        grep -q 'X11 connection broke' "$work/stdout" && fail "$how: Qt's own line came too"
        [ $how = server_killed ] && start_display
    done
    true
}

# A clock set far ahead (past the year 2262, where a count of nanoseconds ends) still runs.
case_clock_in_the_year_9999() {
    printf '[Merker]\nHour=7\nStatus=1\n' >"$work/Tolvane.INI"
    TZ=UTC0 launch faketime '9999-12-31 23:59:40' "$program"
    local main shown
    main=$(window Tolvane) || fail "no main window"
    clock_shows_the_last_minute() { shown=$(field_text "$main" 10 20) && [[ $shown == 23:59:[45]? ]]; }
    wait_for 5 clock_shows_the_last_minute || fail "the clock shows '$shown'"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

# A display lost while a command runs: the program waits for the command, saves, and says so
# in its own one line.
case_display_lost_during_a_command() {
    printf '[Merker]\nProgram=sleep 3; touch "%s/done"\n' "$work" >"$work/Tolvane.INI"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    keys "$main" ctrl+a 6 Return
    sleep 1
    kill $xvfb
    wait_for 10 test -e "$work/done" || fail "the command did not finish"
    for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
    kill -0 $app 2>/dev/null && fail "the program did not end"
    grep -q '^Hour=6$' "$work/Tolvane.INI" || fail "not saved: $(settings)"
    grep -q 'connection to the display was lost' "$work/stdout" || fail "no line said why"
    grep -q 'XIO\|X11 connection broke' "$work/stdout" && fail "another line came too"
    true
}

# Pasted lines: the command field keeps the first, which is what runs and what is saved.
case_pasted_lines() {
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    printf 'touch "%s/ran"\ntouch "%s/second"\n' "$work" "$work" | xclip -selection clipboard
    click_dlu "$main" 10 70 165 14 # the command field
    keys "$main" ctrl+a ctrl+v Return
    wait_for 5 test -e "$work/ran" || fail "the first line did not run"
    [ -e "$work/second" ] && fail "the second line ran"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
    grep -qxF "Program=touch \"$work/ran\"" "$work/Tolvane.INI" || fail "saved: $(settings)"
}

# A settings file saved as "Unicode" on Windows: read, and written back in UTF-16LE.
case_unicode_settings_file() {
    { printf '\xff\xfe'; printf '; Gr\xc3\xbc\xc3\x9fe\r\n[Merker]\r\nHour=7\r\nMinute=30\r\n' |
        iconv -f UTF-8 -t UTF-16LE; } >"$work/Tolvane.INI"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    [ "$(field_text "$main" 90 20)" = 7 ] || fail "hour does not show 7"
    click_dlu "$main" 185 40 50 14 # OK saves
    wait_exit $app || fail "OK did not end the program"
    [ "$(head -c 2 "$work/Tolvane.INI" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "no BOM"
    local text
    text=$(tail -c +3 "$work/Tolvane.INI" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r')
    [ "$text" = $'; Gr\xc3\xbc\xc3\x9fe\n[Merker]\nHour=7\nMinute=30\nProgram=\nStatus=0' ] ||
        fail "written back as"$'\n'"$text"
}

# What a killed save left is cleared by the next save, at once, and nothing of the user's
# that only looks like it; a lock held by another process delays closing only briefly.
case_litter_and_lock() {
    local name
    for name in Tolvane.INI.backup Tolvane.INI.202412 Tolvane.INI.before Tolvane.INI.ORIGIN \
        Tolvane.INI.bak Tolvane.INI.a1B2c3 Tolvane.INI~ .Tolvane.INI.swp; do
        echo "the user's" >"$work/$name"
        touch -d '-1 hour' "$work/$name"
    done
    # A save killed a moment ago: its temporary file, under its marker name, unlocked now.
    /usr/bin/python3 - "$work" <<'PY' || fail "no killed save"
import fcntl, os, signal, sys
folder = sys.argv[1]
pid = os.fork()
if pid == 0:
    fd = os.open(folder, os.O_TMPFILE | os.O_WRONLY, 0o600)
    fcntl.flock(fd, fcntl.LOCK_EX)
    os.write(fd, b"[Merker]\nHour=")
    # A folder descriptor makes Python use linkat, which follows the descriptor's link.
    here = os.open(folder, os.O_RDONLY)
    os.link("/proc/self/fd/%d" % fd, folder + "/.Tolvane.INI.save-k1LLed", src_dir_fd=here)
    os.kill(os.getpid(), signal.SIGKILL)
os.waitpid(pid, 0)
PY
    [ -e "$work/.Tolvane.INI.save-k1LLed" ] || fail "the killed save left nothing"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    flock "$work" sleep 60 &
    wait_for 5 lock_held || fail "nobody holds the lock"
    keys "$main" ctrl+a 5
    click_dlu "$main" 185 40 50 14
    wait_exit $app 8 || fail "closing waited for the lock"
    expect_settings $'[Merker]\nProgram=\nHour=5\nMinute=0\nStatus=0'
    [ -e "$work/.Tolvane.INI.save-k1LLed" ] && fail "the leftover was not removed"
    for name in Tolvane.INI.backup Tolvane.INI.202412 Tolvane.INI.before Tolvane.INI.ORIGIN \
        Tolvane.INI.bak Tolvane.INI.a1B2c3 Tolvane.INI~ .Tolvane.INI.swp; do
        [ "$(cat "$work/$name" 2>/dev/null)" = "the user's" ] || fail "$name was removed"
    done
}

# Shift+Tab from the checked "Start" leaves the radio group: back to the minute, the hour and
# then "OK", whose Return closes; stuck in the group, Return would run the command instead.
case_shift_tab_leaves_the_group() {
    printf '[Merker]\nProgram=touch "%s/ran"\nHour=7\nMinute=30\nStatus=1\n' "$work" \
        >"$work/Tolvane.INI"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    keys "$main" Tab Tab shift+Tab shift+Tab shift+Tab Return
    wait_exit $app || fail "Return did not reach OK"
    [ -e "$work/ran" ] && fail "Shift+Tab stayed in the radio group"
    true
}

# After the about box the control that had the focus has it again; $1 names a window manager
# to run, if any.
case_focus_after_the_about_box() {
    [ -z "${1:-}" ] || start_window_manager "$1"
    launch
    local main about
    main=$(window Tolvane) || fail "no main window"
    click_dlu "$main" 10 70 165 14 # the command field
    open_about_box "$main"
    about=$(window 'Info über Tolvane') || fail "no about box"
    keys "$about" Escape
    wait_for 5 windows_are 'Info über Tolvane' 0 || fail "the about box stayed"
    xdotool type --delay 20 "touch $work/typed"
    xdotool key Return
    wait_for 5 test -e "$work/typed" || fail "what was typed after the about box went nowhere"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

case_focus_after_the_about_box_under_openbox() { case_focus_after_the_about_box openbox; }

# F1 and "&Help" open the help viewer at the topic of the window in front; it comes to the
# front again when asked, and closing the main window closes it.
case_help_viewer() {
    launch
    local main about
    main=$(window Tolvane) || fail "no main window"
    keys "$main" F1
    wait_for 5 windows_are 'Tolvane Help: The main window' 1 || fail "F1 showed no help at its topic"
    # There is no window manager to keep the help off the main window.
    xdotool windowmove "$(xdotool search --onlyvisible --name '^Tolvane Help' | head -1)" 400 300
    open_about_box "$main"
    about=$(window 'Info über Tolvane') || fail "no about box"
    keys "$about" F1
    wait_for 5 windows_are 'Tolvane Help: The about box' 1 || fail "no help at the about box's topic"
    windows_are 'Tolvane Help: .*' 1 || fail "a second help window"
    keys "$about" Escape
    wait_for 5 windows_are 'Info über Tolvane' 0 || fail "the about box stayed"
    click_dlu "$main" 185 20 50 14 # "&Help"
    wait_for 5 windows_are 'Tolvane Help: The main window' 1 || fail "\"&Help\" showed no help"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
    windows_are 'Tolvane Help: .*' 0 || fail "the help stayed open"
}

# The command line is ignored: not even Qt's own options take effect.
case_command_line_ignored() {
    launch "$program" -platform offscreen -reverse
    local main
    main=$(window Tolvane) || fail "-platform offscreen took effect"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

# A screen reader's view over AT-SPI: roles, names, key bindings and checked states.
case_screen_reader() {
    dbus-run-session -- bash -c '
        /usr/libexec/at-spi-bus-launcher --launch-immediately &
        sleep 1
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_CONFIG_HOME="$1" "$2" &
        app=$!
        /usr/bin/python3 "$3/atspi_tree.py" Tolvane 20 >"$1/tree"
        kill $app' _ "$work" "$program" "$here" >"$work/stdout" 2>&1
    local line
    for line in '0|dialog|Tolvane|showing' '1|radio button|Stop|checked' '1|radio button|Start|unchecked' \
        '1|text|Hour' '1|text|Minute' '1|text|Program to start:' '1|text|Time:'; do
        grep -qxF "$line" "$work/tree" || fail "no '$line' in"$'\n'"$(cat "$work/tree")"
    done
    grep -q '^1|push button|Start|Alt+S' "$work/tree" ||
        fail "no key binding for &Start in"$'\n'"$(cat "$work/tree")"
    grep -q '^1|push button|Start|Alt+S.*|default$' "$work/tree" ||
        fail "&Start is not the default button in"$'\n'"$(cat "$work/tree")"
    [ "$(grep -c '|default$' "$work/tree")" = 1 ] || fail "more than one default button"
}

# Under a window manager: the main window can be minimised and closed but not maximised, the
# about box only closed; a message box belongs to its dialog.
case_decorations_under_openbox() {
    start_window_manager openbox
    launch
    local main about box actions
    main=$(window Tolvane) || fail "no main window"
    actions=$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS)
    case $actions in *MINIMIZE*) ;; *) fail "main window cannot be minimised: $actions" ;; esac
    case $actions in *CLOSE*) ;; *) fail "main window cannot be closed: $actions" ;; esac
    case $actions in *MAXIMIZE*) fail "main window can be maximised: $actions" ;; esac
    open_about_box "$main"
    about=$(window 'Info über Tolvane') || fail "no about box"
    # openbox keeps a minimise button whatever the hints say; they must still ask for none.
    actions=$(xprop -id "$about" _NET_WM_ALLOWED_ACTIONS)
    case $actions in *MAXIMIZE*) fail "about box: $actions" ;; esac
    case $actions in *CLOSE*) ;; *) fail "the about box cannot be closed: $actions" ;; esac
    local asks
    asks=" $(motif_functions "$about") "
    [[ $asks == *" close "* && $asks != *mize* ]] || fail "the about box asks for:$asks"
    keys "$about" Escape
    wait_for 5 windows_are 'Info über Tolvane' 0 || fail "the about box stayed"
    keys "$main" ctrl+a 2 4
    click_dlu "$main" 135 40 31 10 # "Start": the range message
    wait_for 5 windows_are Tolvane 2 || fail "no message box"
    box=$(xdotool search --onlyvisible --name '^Tolvane$' | grep -v "^$main\$" | head -1)
    [ -n "$box" ] || fail "no message box"
    xprop -id "$box" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")" ||
        fail "the message box does not belong to the main window"
    keys "$box" Return
    wait_for 5 windows_are Tolvane 1 || fail "the message box stayed"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

# Natively on a Wayland compositor, with no X server at all: the window is shown, and closing
# it saves, both seen through AT-SPI as a screen reader user would work it.
case_wayland() {
    local run=$work/run
    mkdir -p -m 700 "$run"
    XDG_RUNTIME_DIR=$run weston --backend=headless-backend.so --socket=wl-e2e --idle-time=0 \
        >"$work/weston.log" 2>&1 &
    for _ in $(seq 100); do [ -S "$run/wl-e2e" ] && break; sleep 0.1; done
    [ -S "$run/wl-e2e" ] || fail "weston did not start: $(cat "$work/weston.log")"
    env -u DISPLAY XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY=wl-e2e dbus-run-session -- bash -c '
        /usr/libexec/at-spi-bus-launcher --launch-immediately &
        sleep 1
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_CONFIG_HOME="$1" "$2" >"$1/stdout" 2>&1 &
        app=$!
        /usr/bin/python3 "$3/atspi_tree.py" Tolvane 20 set:Hour=7 press:OK >"$1/tree"
        for _ in $(seq 50); do kill -0 $app 2>/dev/null || exit 0; sleep 0.1; done
        kill $app; exit 1' _ "$work" "$program" "$here" || fail "OK did not end the program"
    grep -q '^0|dialog|Tolvane|showing$' "$work/tree" ||
        fail "no window shown:"$'\n'"$(cat "$work/tree")"
    grep -qi 'xcb\|X11' "$work/stdout" && fail "it ran on X11"
    expect_settings $'[Merker]\nProgram=\nHour=7\nMinute=0\nStatus=0'
}

# A display that is named but cannot be opened: one line naming it, status 1, the settings
# untouched.
case_display_unreachable() {
    printf '[Merker]\nHour=7\n' >"$work/Tolvane.INI"
    DISPLAY=:93 launch
    wait $app
    local status=$?
    [ $status = 1 ] || fail "ended with status $status"
    [ "$(wc -l <"$work/stdout")" = 1 ] || fail "said more than one line"
    grep -q ':93' "$work/stdout" || fail "did not name the display"
    [ "$(settings)" = $'[Merker]\nHour=7' ] || fail "the settings changed"
}

# The autostart entry, installed ready to copy, starts the program as a desktop session
# would: its Exec line, with the field codes the XDG rules allow, run through the shell.
case_autostart_entry() {
    [ -n "${BUILD_DIR:-}" ] || { echo "skipped: BUILD_DIR not given" >&2; return 0; }
    cmake --install "$BUILD_DIR" --prefix "$work/prefix" >/dev/null || fail "install failed"
    local entry=$work/prefix/share/tolvane/autostart/io.github.tolvane.Tolvane.desktop command
    [ -f "$entry" ] || fail "no autostart entry"
    grep -q '^Hidden=true' "$entry" && fail "the entry is hidden"
    command=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ *%[fFuUdDnNickvm]//g')
    [ -n "$command" ] || fail "no Exec line"
    launch env PATH="$work/prefix/bin:$PATH" sh -c "$command"
    local main
    main=$(window Tolvane) || fail "the autostart entry started no window"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
    expect_settings "$defaults"
}

# The centre of the Nth window below the top-level window named $1 (counted as xwininfo lists
# them), in root coordinates: xsm's buttons have no names.
centre_of() {
    xwininfo -root -tree | awk -v name="\"$1\":" -v n="$2" '
        index($0, name) { inside = 1; next }
        inside && /^     0x/ { exit }
        inside && $2 == "(has" && ++seen == n + 1 {
            split($6, size, "[x+]"); split($7, at, "+")
            print at[2] + int(size[1] / 2), at[3] + int(size[2] / 2); exit }'
}

# Logging out of an XSMP session (Debian's xsm, shut down "with checkpoint") closes the window
# and so saves the settings.
case_xsmp_logout() {
    export HOME=$work
    echo "$program" >"$HOME/.xsmstartup"
    XDG_CONFIG_HOME=$work xsm >"$work/stdout" 2>&1 &
    local main
    main=$(window Tolvane) || fail "xsm did not start the program"
    xdotool windowmove "$main" 400 400 # off xsm's own window; there is no window manager
    keys "$main" ctrl+a 1 2
    click_dlu "$main" 135 40 31 10 # "Start" pulls hour 12
    wait_for 5 is_armed "$main" || fail "\"Start\" did not arm"
    # xsm: Shutdown, its menu's "with Checkpoint", a session name, and the dialog's Shutdown.
    read -r x y < <(centre_of 'xsm: Default' 4)
    [ -n "$y" ] || fail "no xsm window"
    xdotool mousemove "$x" "$y" mousedown 1
    sleep 0.3
    xdotool mousemove_relative 0 28 mouseup 1
    wait_for 5 windows_are Shutdown 1 || fail "xsm shows no shutdown dialog"
    read -r x y < <(centre_of Shutdown 2)
    xdotool mousemove "$x" "$y" click 1
    xdotool windowfocus "$(xdotool search --onlyvisible --name '^Shutdown$' | head -1)"
    xdotool mousemove "$x" "$y" type Default
    read -r x y < <(centre_of Shutdown 11)
    xdotool mousemove "$x" "$y" click 1
    wait_for 10 program_gone || fail "the program did not end at logout"
    grep -q '^Hour=12$' "$work/Tolvane.INI" || fail "logout did not save: $(settings)"
}

# --- the runner -----------------------------------------------------------------------------

run_case() {
    case=$1
    work=$(mktemp -d)
    app=
    xvfb=
    mounts=()
    trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; for m in "${mounts[@]}"; do umount "$m"; done; rm -rf "$work"' EXIT
    start_display
    "case_$case"
}

# Runs the named cases side by side, a few at a time so that a slow machine keeps up.
run_batch() {
    local results c
    results=$(mktemp -d)
    for c in "$@"; do
        while [ "$(jobs -r | wc -l)" -ge "${E2E_JOBS:-4}" ]; do wait -n || true; done
        (timeout 120 bash -c "$(declare -f); $(declare -p program here shots defaults); run_case $c" &&
            touch "$results/$c") &
    done
    wait
    for c in "$@"; do
        if [ -e "$results/$c" ]; then
            echo "ok: $c"
            passed=$((passed + 1))
        else
            echo "FAILED: $c"
            failed=$((failed + 1))
        fi
    done
    rm -rf "$results"
}

passed=0
failed=0
if [ $# -gt 0 ]; then
    run_batch "$@"
else
    run_batch first_run enter_runs_and_blocks hour_24 renamed_executable every_close_saves \
        installed_program one_copy_per_settings_file running_copy_name_taken_by_another_user \
        settings_cannot_be_written no_home_no_xdg \
        signals_save signal_while_a_command_runs display_lost display_lost_during_a_command \
        clock_in_the_year_9999 pasted_lines \
        clicks_during_a_command command_bytes_survive long_command signals_with_a_menu_open \
        unicode_settings_file litter_and_lock settings_file_is_a_fifo foreign_settings_file \
        shift_tab_leaves_the_group \
        focus_after_the_about_box focus_after_the_about_box_under_openbox help_viewer \
        command_line_ignored \
        screen_reader decorations_under_openbox wayland display_unreachable autostart_entry \
        xsmp_logout
    # The timed cases last longer than a minute; one of them keeps every core busy.
    run_batch daily_start daily_start_under_load
fi
echo "e2e: $passed passed, $failed failed"
[ $failed -eq 0 ]
