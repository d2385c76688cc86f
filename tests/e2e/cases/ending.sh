# Ending from outside: signals, with menus open and during a command, a lost display, and a
# session's logout.

# Each ending signal ends the program the way the close box does: the last pull is saved.
case_signals_save() {
    local sig main
    for sig in TERM HUP INT QUIT; do
        rm -f "$work/Tolvane.INI"
        launch
        main=$(window Tolvane) || fail "$sig: no main window"
        arm_at_12_34 "$main" || fail "$sig: \"Start\" did not arm"
        kill -$sig $app
        wait_exit $app || fail "SIG$sig did not end the program"
        expect_settings "$(settings_text Hour=12 Minute=34 Status=1)"
    done
}

# A signal ends the program and saves while its system menu is open, or an edit's own menu.
case_signals_with_a_menu_open() {
    local sig main menu
    for sig in TERM HUP INT QUIT edit_menu; do
        rm -f "$work/Tolvane.INI"
        launch
        main=$(window Tolvane) || fail "$sig: no main window"
        arm_at_12_34 "$main" || fail "$sig: \"Start\" did not arm"
        if [ $sig = edit_menu ]; then
            click "$main" IDC_PROGRAM 3 # the command field's own menu
        else
            click_free_spot "$main" 3 # the system menu, from a free spot
        fi
        wait_for 5 menu_open || fail "$sig: no menu"
        kill -${sig/edit_menu/TERM} $app
        # The windows go and the settings are saved though the menu's own loop runs; how soon
        # is not for this case to say.
        wait_for 10 grep -qs '^Minute=34$' "$work/Tolvane.INI" ||
            fail "SIG$sig did not save with the menu open: $(settings)"
        wait_for 10 windows_are Tolvane 0 || fail "SIG$sig left a window"
        wait_exit $app || fail "SIG$sig did not end the program"
        expect_settings "$(settings_text Hour=12 Minute=34 Status=1)"
    done
}

# While a command runs the window is blocked, yet the settings are written at the signal,
# before the command ends; the program ends once the command has. The command lasts until the
# case lets it go.
case_signal_while_a_command_runs() {
    printf '[Merker]\nProgram=touch "%s/started"; %s; touch "%s/done"\nHour=3\n' "$work" \
        "$(while_held)" "$work" >"$work/Tolvane.INI"
    touch "$work/hold"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    keys "$main" ctrl+a 9 Return # the launch pulls hour 9
    wait_for 5 test -e "$work/started" || fail "the command did not start"
    kill -TERM $app
    wait_for 10 grep -qs '^Hour=9$' "$work/Tolvane.INI" || fail "not saved while the command ran: $(settings)"
    [ -e "$work/done" ] && fail "the command was cut short"
    kill -0 $app 2>/dev/null || fail "the program did not wait for the command"
    rm "$work/hold"
    wait_exit $app 10 || fail "the program did not end after the command"
    [ -e "$work/done" ] || fail "the command did not finish"
    # A second request does not wait for the command: the settings are saved already.
    rm -f "$work/started" "$work/done"
    touch "$work/hold"
    launch
    main=$(window Tolvane) || fail "no main window"
    keys "$main" ctrl+a 8 Return
    wait_for 5 test -e "$work/started" || fail "the command did not start again"
    kill -TERM $app
    wait_for 10 grep -qs '^Hour=8$' "$work/Tolvane.INI" || fail "not saved while the command ran: $(settings)"
    kill -TERM $app
    wait_exit $app 20 || fail "a second SIGTERM did not end the program while its command ran"
    [ -e "$work/done" ] && fail "the program waited for the command"
    rm "$work/hold"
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
        arm_at_12_34 "$main" || fail "$how: \"Start\" did not arm"
        case $how in
        server_killed) kill $xvfb ;;
        window_killed) xdotool windowkill "$main" ;;
        esac
        for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
        kill -0 $app 2>/dev/null && fail "$how: the program did not end"
        wait $app
        status=$?
        [ $status -ne 0 ] || fail "$how: ended with status 0"
        expect_settings "$(settings_text Hour=12 Minute=34 Status=1)"
        grep -q 'connection to the display was lost' "$work/stdout" || fail "$how: no line said why"
        grep -q 'X11 connection broke' "$work/stdout" && fail "$how: Qt's own line came too"
        [ $how = server_killed ] && start_display
    done
    true
}

# A display lost with a settings file that cannot be used: the exit path reports it once more
# and touches nothing that the end of the process has taken already.
case_display_lost_with_an_unusable_settings_file() {
    mkfifo "$work/Tolvane.INI"
    launch
    window Tolvane >/dev/null || fail "no main window"
    kill $xvfb
    wait_exit $app 5 1 || fail "the program did not end"
    grep -q 'connection to the display was lost' "$work/stdout" || fail "no line said why"
    [ -p "$work/Tolvane.INI" ] || fail "the FIFO was replaced"
}

# A display lost while a menu or the failed save's box is open, or after a read that looked up
# the file's group: the exit path runs inside a nested loop or looks the group up again, and
# touches nothing that the end of the process has taken.
case_display_lost_with_a_menu_or_box_open() {
    local how main
    for how in system_menu edit_menu failed_save_box group_writable; do
        rm -rf "${work:?}/Tolvane.INI" "$work/blocked"
        [ $how = system_menu ] || start_display # the last one was killed
        if [ $how = group_writable ]; then
            # The user's private group may write it: looked up at the first read, and again
            # by the exit path's save.
            printf '[Merker]\nHour=5\n' >"$work/Tolvane.INI"
            chmod 664 "$work/Tolvane.INI"
            launch
        elif [ $how = failed_save_box ]; then
            : >"$work/blocked" # a file where the settings folder must be: every save fails
            config=$work/blocked/settings launch
        else
            mkfifo "$work/Tolvane.INI" # unusable, so the exit path reports it once more
            launch
        fi
        main=$(window Tolvane) || fail "$how: no main window"
        case $how in
        system_menu) click_free_spot "$main" 3 ;;
        edit_menu) click "$main" IDC_PROGRAM 3 ;;
        failed_save_box) click "$main" IDOK ;;
        esac
        case $how in
        *_menu) wait_for 5 menu_open || fail "$how: no menu" ;;
        failed_save_box) failed_save_box "$main" >/dev/null || fail "$how: no box said the save failed" ;;
        esac
        kill $xvfb
        wait_exit $app 10 1 || fail "$how: the program did not end with status 1"
        case $how in
        *_menu) [ -p "$work/Tolvane.INI" ] || fail "$how: the FIFO was replaced" ;;
        group_writable) grep -q '^Hour=5$' "$work/Tolvane.INI" || fail "$how: not saved: $(settings)" ;;
        esac
        [ $how = failed_save_box ] || grep -q 'connection to the display was lost' "$work/stdout" ||
            fail "$how: no line said why"
    done
}

# A display lost while a command runs: the program waits for the command, saves, and says so
# in its own one line.
case_display_lost_during_a_command() {
    printf '[Merker]\nProgram=touch "%s/started"; %s; touch "%s/done"\n' "$work" "$(while_held)" \
        "$work" >"$work/Tolvane.INI"
    touch "$work/hold"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    keys "$main" ctrl+a 6 Return
    wait_for 5 test -e "$work/started" || fail "the command did not start"
    kill $xvfb
    wait $xvfb # the display has gone, while the command still runs
    kill -0 $app 2>/dev/null || fail "the program did not wait for the command"
    rm "$work/hold"
    wait_for 10 test -e "$work/done" || fail "the command did not finish"
    for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
    kill -0 $app 2>/dev/null && fail "the program did not end"
    grep -q '^Hour=6$' "$work/Tolvane.INI" || fail "not saved: $(settings)"
    grep -q 'connection to the display was lost' "$work/stdout" || fail "no line said why"
    grep -q 'XIO\|X11 connection broke' "$work/stdout" && fail "another line came too"
    true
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

# The number of windows right below the root: a menu that pops up is one more.
top_level_windows() { xwininfo -root -children | sed -n 's/^ *\([0-9]*\) child.*/\1/p' | head -1; }
more_top_level_windows_than() { [ "$(top_level_windows)" -gt "$1" ]; }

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
    click "$main" IDC_RADIO_START # pulls hour 12
    wait_for 5 is_armed "$main" || fail "\"Start\" did not arm"
    # xsm: Shutdown, its menu's "with Checkpoint", a session name, and the dialog's Shutdown.
    read -r x y < <(centre_of 'xsm: Default' 4)
    [ -n "$y" ] || fail "no xsm window"
    local before
    before=$(top_level_windows)
    xdotool mousemove "$x" "$y" mousedown 1
    wait_for 5 more_top_level_windows_than "$before" || fail "xsm's shutdown menu did not open"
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

# Started with `nohup ... &` from an interactive shell, the program outlives its terminal:
# closing it ends the shell and hangs up its jobs, yet the day's start still comes, and the
# command gets the hang-up ignored too, as the shell gives it to whatever it starts; SIGTERM
# still ends it and saves. Started with `&` alone, closing the terminal ends it and saves.
case_nohup_outlives_the_terminal() {
    local how
    for how in nohup plain; do
        rm -f "$work/pid" "$work/launched" "$work/command_signals" "$work/shell_signals" "$work/closed"
        settings_text Program="grep ^SigIgn: /proc/self/status > \"$work/command_signals\"; date +%T >> \"$work/launched\"" \
            Hour=7 Minute=30 Status=1 >"$work/Tolvane.INI"
        clock_reading '2026-12-15 07:29:56'
        /usr/bin/python3 - "$work" "$program" "$how" "${clock[@]}" <<'PY' &
import os, pty, select, shlex, signal, sys, time
work, program, how = sys.argv[1:4]
clock = " ".join(shlex.quote(word) for word in sys.argv[4:])
pid, fd = pty.fork()
if pid == 0:
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # as a terminal's shell starts
    os.execvp("bash", ["bash", "--norc", "--noprofile", "-i"])
start = {"nohup": "nohup %s " % clock, "plain": ""}[how]
os.write(fd, ('nohup grep ^SigIgn: /proc/self/status > "%s/shell_signals" 2>/dev/null &\n'
              'XDG_CONFIG_HOME="%s" %s"%s" >"%s/stdout" 2>&1 & echo "$!" > "%s/pid"\n'
              % (work, work, start, program, work, work)).encode())
end = time.time() + 20
while time.time() < end and not os.path.exists(work + "/close"):
    if select.select([fd], [], [], 0.1)[0]:
        try:
            os.read(fd, 4096)
        except OSError:
            break
os.close(fd)  # the terminal's window closes
os.waitpid(pid, 0)
open(work + "/closed", "w").close()
PY
        local terminal=$!
        wait_for 10 test -s "$work/pid" || fail "$how: the shell did not start the program"
        app=$(cat "$work/pid")
        window Tolvane >/dev/null || fail "$how: no main window"
        touch "$work/close"
        wait_for 10 test -e "$work/closed" || fail "$how: the terminal did not close"
        wait $terminal
        rm -f "$work/close"
        if [ $how = plain ]; then
            wait_for 2 program_gone || fail "$how: the hang-up did not end the program"
            grep -qx 'Status=1' "$work/Tolvane.INI" || fail "$how: not saved: $(settings)"
            continue
        fi
        wait_for 20 test -s "$work/launched" || fail "$how: the day's start did not come after the terminal closed"
        grep -qx '07:30:..' "$work/launched" || fail "$how: ran at $(cat "$work/launched")"
        [ "$(cat "$work/command_signals")" = "$(cat "$work/shell_signals")" ] ||
            fail "$how: the command got $(cat "$work/command_signals"), a shell's command $(cat "$work/shell_signals")"
        kill -TERM "$app"
        wait_for 2 program_gone || fail "$how: SIGTERM did not end the program"
        grep -qx 'Status=1' "$work/Tolvane.INI" || fail "$how: not saved: $(settings)"
    done
}

# A command stopped by its terminal (a write from the background with tostop set) does not
# hold the end: SIGTERM saves and ends the program within a second, and the stopped command,
# its group orphaned, is hung up by the system and does not stay behind.
case_sigterm_while_the_command_is_stopped() {
    printf '[Merker]\nProgram=echo $$ > "%s/shell"; echo to the terminal; touch "%s/went_on"\n' \
        "$work" "$work" >"$work/Tolvane.INI"
    /usr/bin/python3 - "$work" "$program" <<'PY' &
import os, pty, select, signal, sys, time
work, program = sys.argv[1:]
pid, fd = pty.fork()
if pid == 0:
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    os.execvp("bash", ["bash", "--norc", "--noprofile", "-i"])
os.write(fd, ('stty tostop; XDG_CONFIG_HOME="%s" "%s" 2>"%s/stdout" & echo "$!" > "%s/pid"\n'
              % (work, program, work, work)).encode())
end = time.time() + 60
while time.time() < end and not os.path.exists(work + "/done"):
    if select.select([fd], [], [], 0.1)[0]:
        try:
            os.read(fd, 4096)
        except OSError:
            break
PY
    local terminal=$! main shell began
    wait_for 10 test -s "$work/pid" || fail "the shell did not start the program"
    app=$(cat "$work/pid")
    main=$(window Tolvane) || fail "no main window"
    keys "$main" ctrl+a 9 Return # the launch pulls hour 9
    wait_for 5 test -s "$work/shell" || fail "the command did not start"
    shell=$(cat "$work/shell")
    stopped() { [[ "$(ps -o stat= -p "$shell")" == T* ]]; }
    wait_for 5 stopped || fail "the command did not stop on the terminal: $(ps -o stat= -p "$shell")"
    began=$(date +%s%N)
    kill -TERM "$app"
    wait_for 1 program_gone || fail "SIGTERM did not end the program within a second"
    echo "ended after $((($(date +%s%N) - began) / 1000000)) ms" >"$work/ended"
    grep -qx 'Hour=9' "$work/Tolvane.INI" || fail "not saved: $(settings)"
    gone() { ! kill -0 "$shell" 2>/dev/null; }
    wait_for 2 gone || fail "the stopped command stayed behind: $(ps -o stat=,args= -p "$shell")"
    [ -e "$work/went_on" ] && fail "the stopped command went on writing to the terminal"
    touch "$work/done"
    wait $terminal
}

# Without a session bus nothing is started on the program's behalf that would outlive it: the
# D-Bus library's autolaunch (dbus-launch, here a stand-in on PATH that notes its call) is not
# tried; the command gets the environment as it was, without a bus, or with the session's.
case_no_bus_started_for_it() {
    local how
    mkdir "$work/path"
    printf '#!/bin/sh\ntouch "%s/autolaunched"\nexit 1\n' "$work" >"$work/path/dbus-launch"
    chmod +x "$work/path/dbus-launch"
    for how in no_bus session_bus; do
        rm -f "$work/env" "$work/autolaunched"
        printf '[Merker]\nProgram=env > "%s/env"\n' "$work" >"$work/Tolvane.INI"
        case $how in
        no_bus) launch env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR PATH="$work/path:$PATH" "$program" ;;
        session_bus) launch env PATH="$work/path:$PATH" dbus-run-session -- "$program" ;;
        esac
        main=$(window Tolvane) || fail "$how: no main window"
        keys "$main" Return
        wait_for 5 test -s "$work/env" || fail "$how: the command did not run"
        [ -e "$work/autolaunched" ] && fail "$how: a session bus was started for the program"
        case $how in
        no_bus) grep -q '^DBUS_SESSION_BUS_ADDRESS=' "$work/env" && fail "$how: the command got a bus address" ;;
        session_bus) grep -q '^DBUS_SESSION_BUS_ADDRESS=unix:' "$work/env" || fail "$how: the command did not get the session's bus" ;;
        esac
        keys "$main" Escape
        wait_exit $app || fail "$how: Escape did not end the program"
    done
}
