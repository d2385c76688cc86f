# Launching: the daily start, "&Start" and Enter, what the shell receives, and the fields
# the launch pulls.

# Started armed at 07:29:54 for 07:30, the program runs the command once, inside 07:30,
# however many ticks that minute has; Escape then ends it.
case_daily_start() {
    settings_text Program="date +%T.%N >> \"$work/launched\"" Hour=7 Minute=30 Status=1 \
        >"$work/Tolvane.INI"
    clock_reading '2026-12-15 07:29:54'
    launch "${clock[@]}" "$program"
    local main
    main=$(window Tolvane) || fail "no main window"
    wait_for 70 test -s "$work/launched" || fail "the command did not run"
    # Whatever more the minute would run has run once the clock shows the next one.
    clock_left_the_set_minute() { [[ $(field_text "$main" IDC_TIME) == 07:3[1-9]:?? ]]; }
    wait_for 70 clock_left_the_set_minute || fail "the clock did not reach 07:31"
    shot "$main" after
    local lines
    lines=$(wc -l <"$work/launched" 2>/dev/null || echo 0)
    [ "$lines" = 1 ] || fail "the command ran $lines times in its minute"
    # How soon in the minute is measured by bench/latency.sh, not asserted here.
    grep -q '^07:30:' "$work/launched" || fail "ran at $(cat "$work/launched"), not at 07:30"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

# The daily start still runs once inside its minute with every processor kept busy.
case_daily_start_under_load() {
    local i
    for i in $(seq "$(nproc)"); do
        timeout 80 sh -c 'while :; do :; done' &
    done
    case_daily_start
}

# Enter in the hour field runs the command and the window waits for it: an Escape pressed
# meanwhile is dropped, and not acted on once the command has ended.
case_enter_runs_and_blocks() {
    printf '[Merker]\nProgram=touch "%s/started"; %s; date +%%s.%%N > "%s/done"\n' "$work" \
        "$(while_held)" "$work" >"$work/Tolvane.INI"
    touch "$work/hold"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    keys "$main" Return # the hour field has the focus
    wait_for 5 test -e "$work/started" || fail "the command did not start"
    keys "$main" Escape # pressed on the blocked window: dropped when the command ends
    [ -e "$work/done" ] && fail "the command ended too early"
    kill -0 $app 2>/dev/null || fail "the window closed while the command was running"
    xdotool getmouselocation >/dev/null # the server has taken the key
    rm "$work/hold"
    wait_for 10 test -e "$work/done" || fail "the command did not run"
    # The window answers what follows the command, so it has dealt with the Escape before.
    [ "$(field_text "$main" IDC_HOUR)" = 0 ] && kill -0 $app 2>/dev/null ||
        fail "the Escape pressed during the command was acted on"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

cursor_image() { /usr/bin/python3 "$here/cursor_image.py"; }
cursor_is() { [ "$(cursor_image)" = "$1" ]; }
cursor_is_not() { ! cursor_is "$1"; }
# Whether the pointer looks as it did at the last call: the program has answered its last move.
cursor_settled() {
    local now
    now=$(cursor_image) || return 1
    [ "$now" = "${last_cursor:-}" ] && return 0
    last_cursor=$now
    return 1
}

# While the command runs, the pointer over the blocked window is another than the arrow it was
# before, and the arrow again once it has ended; the command lasts until it is let go.
case_busy_pointer_during_a_command() {
    printf '[Merker]\nProgram=touch "%s/started"; %s; touch "%s/done"\n' "$work" "$(while_held)" \
        "$work" >"$work/Tolvane.INI"
    touch "$work/hold"
    launch
    local main arrow
    main=$(window Tolvane) || fail "no main window"
    dialog_units
    # The free spot between the group box and the buttons, where the pointer is the arrow.
    xdotool mousemove --window "$main" $(((115 * base_x + 2) / 4)) $(((58 * base_y + 4) / 8))
    last_cursor=
    wait_for 5 cursor_settled || fail "the pointer did not settle"
    arrow=$(cursor_image) || fail "XFixes gave no pointer image"
    keys "$main" Return
    wait_for 5 test -e "$work/started" || fail "the command did not start"
    wait_for 5 cursor_is_not "$arrow" || fail "the pointer stayed the arrow during the command"
    [ -e "$work/done" ] && fail "the command ended too early"
    rm "$work/hold"
    wait_for 15 test -e "$work/done" || fail "the command did not end"
    wait_for 5 cursor_is "$arrow" || fail "after the command the pointer is not the arrow"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

# Clicks on "&Start" while its command blocks the window start nothing more: one click, one run.
case_clicks_during_a_command() {
    printf '[Merker]\nProgram=echo run >> "%s/runs"; %s; touch "%s/done"\n' "$work" "$(while_held)" \
        "$work" >"$work/Tolvane.INI"
    touch "$work/hold"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    click "$main" IDC_START_NOW
    wait_for 5 test -e "$work/runs" || fail "the command did not start"
    for _ in 1 2 3; do
        click "$main" IDC_START_NOW
        sleep 0.3 # spread over the command, as a user clicks again and again
    done
    xdotool getmouselocation >/dev/null # the server has taken the clicks
    rm "$work/hold"
    wait_for 10 test -e "$work/done" || fail "the command did not end"
    # The window answers what follows the clicks, so a run they started has begun by now.
    field_text "$main" IDC_HOUR >/dev/null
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
    click "$main" IDOK # OK pulls and saves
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

# Pasted lines: the command field keeps the first, which is what runs and what is saved.
case_pasted_lines() {
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    printf 'touch "%s/ran"\ntouch "%s/second"\n' "$work" "$work" | xclip -selection clipboard
    click "$main" IDC_PROGRAM # the command field
    keys "$main" ctrl+a ctrl+v Return
    wait_for 5 test -e "$work/ran" || fail "the first line did not run"
    [ -e "$work/second" ] && fail "the second line ran"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
    grep -qxF "Program=touch \"$work/ran\"" "$work/Tolvane.INI" || fail "saved: $(settings)"
}

# An hour of 24 is refused when "Start" is chosen: a message box says so, the hour goes back
# to 0 and the daily start stays disarmed, so "OK" saves the defaults.
case_hour_24() {
    launch
    local main box
    main=$(window Tolvane) || fail "no main window"
    keys "$main" ctrl+a 2 4
    click "$main" IDC_RADIO_START
    wait_for 5 windows_are Tolvane 2 || fail "no message box captioned Tolvane"
    box=$(xdotool search --onlyvisible --name '^Tolvane$' | grep -v "^$main\$" | head -1)
    shot "$box" message
    keys "$box" Return
    wait_for 5 windows_are Tolvane 1 || fail "the message box did not close"
    [ "$(field_text "$main" IDC_HOUR)" = 0 ] || fail "hour does not show 0"
    click "$main" IDOK # pulls the radio index too
    wait_exit $app || fail "OK did not end the program"
    expect_settings "$defaults"
}

# Shift+Tab from the checked "Start" leaves the radio group: back to the minute, the hour and
# then "OK", whose Return closes; stuck in the group, Return would run the command instead.
case_shift_tab_leaves_the_group() {
    settings_text Program="touch \"$work/ran\"" Hour=7 Minute=30 Status=1 >"$work/Tolvane.INI"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    keys "$main" Tab Tab shift+Tab shift+Tab shift+Tab Return
    wait_exit $app || fail "Return did not reach OK"
    [ -e "$work/ran" ] && fail "Shift+Tab stayed in the radio group"
    true
}

# A clock set far ahead (past the year 2262, where a count of nanoseconds ends) still runs; set
# ten minutes before the end of the year 9999, which leaves a slow start room.
case_clock_in_the_year_9999() {
    printf '[Merker]\nHour=7\nStatus=1\n' >"$work/Tolvane.INI"
    TZ=UTC0 clock_reading '9999-12-31 23:50:00'
    TZ=UTC0 launch "${clock[@]}" "$program"
    local main shown
    main=$(window Tolvane) || fail "no main window"
    clock_shows_the_last_minutes() { shown=$(field_text "$main" IDC_TIME) && [[ $shown == 23:5?:?? ]]; }
    wait_for 5 clock_shows_the_last_minutes || fail "the clock shows '$shown'"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

# Started in the background of an interactive shell's terminal, a command that reads standard
# input reads its end, and neither it nor the program stops on the terminal; SIGTERM ends it.
case_a_command_reads_the_terminal_from_the_background() {
    printf '[Merker]\nProgram=read x; echo "read:$x" > "%s/read"\n' "$work" >"$work/Tolvane.INI"
    /usr/bin/python3 - "$work" "$program" <<'PY' &
import os, pty, select, sys, time
work, program = sys.argv[1], sys.argv[2]
pid, fd = pty.fork()
if pid == 0:
    # A shell of the case's own: no start-up files, and its history in the case's folder.
    os.environ.update(HOME=work, HISTFILE=work + "/history", INPUTRC="/dev/null")
    os.execvp("bash", ["bash", "--norc", "--noprofile", "-i"])
os.write(fd, ('XDG_CONFIG_HOME="%s" "%s" 2>"%s/stdout" & echo "$!" > "%s/pid"\n'
              % (work, program, work, work)).encode())
end = time.time() + 100
while time.time() < end and not os.path.exists(work + "/done"):
    if select.select([fd], [], [], 0.2)[0]:
        try:
            os.read(fd, 4096)
        except OSError:
            break
PY
    local terminal=$! main
    wait_for 10 test -s "$work/pid" || fail "the shell did not start the program"
    app=$(cat "$work/pid")
    main=$(window Tolvane) || fail "no main window"
    keys "$main" Return
    wait_for 10 test -e "$work/read" || fail "the command did not finish: it is $(ps -o stat= -p "$app")"
    [ "$(cat "$work/read")" = "read:" ] || fail "the command read $(cat "$work/read")"
    [[ "$(ps -o stat= -p "$app")" != T* ]] || fail "the program is stopped"
    [ "$(field_text "$main" IDC_HOUR)" = 0 ] || fail "the window takes no input"
    kill -TERM "$app"
    wait_for 5 program_gone || fail "SIGTERM did not end the program"
    touch "$work/done"
    wait $terminal
}

# A window timer that cannot be made (the descriptor limit reached after the start, which the
# start's own check leaves no other way to reach), the user hears of, and the window works on.
case_no_timer_at_the_descriptor_limit() {
    local main box
    local refuse=${BUILD_DIR:-$(dirname "$program")/..}/tests/libtolvane_refuse.so
    [ -e "$refuse" ] || skip "no $refuse: BUILD_DIR names the build"
    ! ldd "$program" | grep -q libasan || skip "the sanitizers' runtime must be loaded first"
    launch env LD_PRELOAD="$refuse" REFUSE=timerfd "$program"
    wait_for 20 windows_are Tolvane 2 || fail "no box beside the window: $(cat "$work/stdout")"
    grep -qF "$(text_of IDS_LINE_NO_TIMER Tolvane "Too many open files")" \
        "$work/stdout" || fail "no line said why"
    dialog_units
    for id in $(xdotool search --onlyvisible --name '^Tolvane$'); do
        [ "$(xdotool getwindowgeometry "$id" | sed -n 's/.*Geometry: //p')" = "${dlg_width}x$dlg_height" ] &&
            main=$id || box=$id
    done
    [ -n "${box:-}" ] && [ -n "${main:-}" ] || fail "no box of another size than the window"
    shot "$box" message
    keys "$box" Return
    wait_for 5 windows_are Tolvane 1 || fail "the box did not close"
    keys "$main" ctrl+a 1 2
    click "$main" IDOK
    wait_exit $app || fail "OK did not end the program"
    grep -q '^Hour=12$' "$work/Tolvane.INI" || fail "not saved: $(settings)"
}

# The daily start as users run it: commands that take from no time to minutes, armed for
# 07:30 under both of Qt's event dispatchers, each start once in its minute, and the clock
# goes on after the command. A second start during a long command is answered at once.
# Each copy's clock starts at 07:29:50 when it does, so a slow start only shortens the wait.
case_commands_of_every_length_run_once() {
    local seconds dispatcher dir copies=0 pids=()
    for seconds in 0 1.5 3 30 59 61 150; do
        for dispatcher in glib qt; do
            dir=$work/$seconds-$dispatcher
            mkdir -p "$dir"
            settings_text Program="date +%T >> \"$dir/runs\"; sleep $seconds; date +%T > \"$dir/ended\"" \
                Hour=7 Minute=30 Status=1 >"$dir/Tolvane.INI"
            clock_reading '2026-12-15 07:29:50'
            if [ "$dispatcher" = qt ]; then
                env QT_NO_GLIB=1 XDG_CONFIG_HOME="$dir" "${clock[@]}" "$program" >"$dir/stdout" 2>&1 &
            else
                env XDG_CONFIG_HOME="$dir" "${clock[@]}" "$program" >"$dir/stdout" 2>&1 &
            fi
            pids+=($!)
            copies=$((copies + 1))
        done
    done
    # Time for a hang only: fourteen starts at once on a crowded machine take a while.
    if ! wait_for 240 windows_are Tolvane "$copies"; then
        local pid_ shown=""
        for pid_ in "${pids[@]}"; do
            xdotool search --onlyvisible --pid "$pid_" >/dev/null 2>&1 && continue
            dir=$(tr '\0' '\n' </proc/"$pid_"/environ 2>/dev/null | sed -n 's/^XDG_CONFIG_HOME=//p')
            shown+=" [$pid_ $(kill -0 "$pid_" 2>/dev/null && echo running || echo ended) ${dir#"$work"/}]"
        done
        fail "$(windows_named Tolvane) of $copies windows; without one:$shown"
    fi
    local during=$work/30-glib
    wait_for 90 test -s "$during/runs" || fail "the 30 s command did not start"
    if [ ! -e "$during/ended" ]; then
        local second
        env XDG_CONFIG_HOME="$during" "$program" >"$work/second" 2>&1 &
        second=$!
        out=$work/second wait_exit $second 5 0 || fail "a second start during a command got no answer"
    fi
    all_ended() {
        local d
        for d in "$work"/*-*/; do [ -e "$d/ended" ] || return 1; done
    }
    wait_for 200 all_ended || fail "not every command ended"
    # Each copy has ticked since its command ended, and found another minute.
    local pid=0 main
    for dir in "$work"/*-*/; do
        [ "$(wc -l <"$dir/runs")" = 1 ] || fail "${dir#"$work"/}: ran $(wc -l <"$dir/runs") times: $(paste -sd' ' "$dir/runs")"
        grep -q '^07:30:' "$dir/runs" || fail "${dir#"$work"/}: ran at $(cat "$dir/runs")"
    done
    # The clock shows the seconds again after a command that ran past the minute.
    # The window of that copy; xdotool takes any one condition unless told all.
    main=$(xdotool search --all --onlyvisible --pid "${pids[12]}" --name '^Tolvane$' | head -1)
    [ -n "$main" ] || fail "no window of the copy of the 150 s command"
    xdotool windowraise "$main" # the copies' windows lie on top of each other
    local shown ended
    ended=$(cat "$work/150-glib/ended")
    clock_past_the_end() { shown=$(field_text "$main" IDC_TIME) && [[ "$shown" > "$ended" ]]; }
    wait_for 10 clock_past_the_end || fail "the clock shows $shown after the command ended at $ended"
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
}

# A command started by hand that runs over the whole set minute takes that day's start: no
# tick falls inside the minute. The command ends once its clock has passed 07:31:02.
case_a_manual_run_over_the_set_minute() {
    settings_text Program="date +%T >> \"$work/runs\"; while [ \"\$(date +%H%M%S)\" -lt 073102 ]; do sleep 0.5; done; touch \"$work/ended\"" \
        Hour=7 Minute=30 Status=1 >"$work/Tolvane.INI"
    clock_reading '2026-12-15 07:29:30'
    launch "${clock[@]}" "$program"
    local main
    main=$(window Tolvane) || fail "no main window"
    keys "$main" Return
    wait_for 20 test -s "$work/runs" || fail "Enter did not start the command"
    grep -q '^07:29:' "$work/runs" ||
        skip "precondition: the window took until $(cat "$work/runs") to start the command by hand"
    wait_for 120 test -e "$work/ended" || fail "the command did not end"
    clock_in_07_31() { [[ $(field_text "$main" IDC_TIME) == 07:3[1-9]:?? ]]; }
    wait_for 10 clock_in_07_31 || fail "the clock did not go on after the command"
    [ "$(wc -l <"$work/runs")" = 1 ] || fail "ran $(wc -l <"$work/runs") times: $(paste -sd' ' "$work/runs")"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

# What reaches the window while the daily start's command runs does nothing, then or later: a
# screen reader's press of the "Start" button (which Qt would click a moment after the thread
# is free) starts the command no second time, and the close box closes the window only once
# the command has ended.
case_a_screen_reader_press_during_a_command() {
    settings_text Program="date +%T >> \"$work/runs\"; sleep 2; touch \"$work/ended\"" Hour=7 Minute=30 \
        Status=1 >"$work/Tolvane.INI"
    clock_reading '2026-12-15 07:29:50'
    dbus-run-session -- "$here/with_atspi_bus.sh" bash -c '
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_CONFIG_HOME="$1" "${@:4}" "$2" &
        app=$!
        /usr/bin/python3 "$3/atspi_tree.py" Tolvane 30 "press-button:Start@$1/runs" >"$1/tree"
        for _ in $(seq 100); do [ -e "$1/ended" ] && break; sleep 0.1; done
        sleep 1 # longer than the animated click Qt would make
        kill $app' _ "$work" "$program" "$here" "${clock[@]}" >"$work/stdout" 2>&1
    [ -e "$work/ended" ] || fail "the command did not run: $(cat "$work/tree")"
    [ "$(wc -l <"$work/runs")" = 1 ] || fail "ran $(wc -l <"$work/runs") times: $(paste -sd' ' "$work/runs")"
}

# The close box asked for while a command started with Enter runs closes the window once the
# command has run to its end, and the close saves the settings.
case_the_close_box_during_a_command() {
    printf '[Merker]\nProgram=touch "%s/started"; while [ ! -e "%s/go" ]; do sleep 0.1; done; touch "%s/ended"\n' \
        "$work" "$work" "$work" >"$work/Tolvane.INI"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    keys "$main" Return
    wait_for 10 test -e "$work/started" || fail "the command did not start"
    /usr/bin/python3 "$here/wm_close.py" "$main"
    touch "$work/go"
    wait_exit $app 10 || fail "the close box asked for during the command did not close the window"
    [ -e "$work/ended" ] || fail "the command was cut short"
    expect_settings "$(settings_text Program="touch \"$work/started\"; while [ ! -e \"$work/go\" ]; do sleep 0.1; done; touch \"$work/ended\"")"
}

# Each descriptor limit from 8 to 32 and address-space, stack and file-size limits too small,
# set as a shell's ulimit sets them (soft and hard), are refused at once with one line naming
# the limit and status 1, before any window and without leaving the lock (where no file may
# grow, the line cannot reach a file either); a soft limit below the need with a hard one
# above it is raised, and the program works fully: it ticks, saves and ends on SIGTERM. With
# shared memory for pictures (MIT-SHM), as users have it.
case_limits_at_start() {
    local n how main before
    ! ldd "$program" | grep -q libasan || skip "the sanitizers need address space of their own"
    for how in n{8..32} v100000 v300000 v400000 s64 s512 f0; do
        launch bash -c 'ulimit -"$1" "$2" && exec "$0"' "$program" "${how:0:1}" "${how:1}"
        wait_exit $app 5 1 || fail "$how: not refused at once with status 1: $(cat "$work/stdout")"
        [ "$(grep -cv '^$' "$work/stdout")" = "$([ $how = f0 ] && echo 0 || echo 1)" ] ||
            fail "$how: not one line: $(cat "$work/stdout")"
        case $how in
        s*) grep -q "^$(text_of IDS_LINE_LOW_LIMIT Tolvane '[0-9]*' stack s "${how#s}")\$" \
            "$work/stdout" || fail "$how: the line named no limit: $(cat "$work/stdout")" ;;
        n*) grep -q "^$(text_of IDS_LINE_FEW_DESCRIPTORS Tolvane '[0-9]*' '[0-9]*')\$" \
            "$work/stdout" || fail "$how: the line named no limit: $(cat "$work/stdout")" ;;
        v*) grep -q "^$(text_of IDS_LINE_LITTLE_ADDRESS_SPACE Tolvane '[0-9]*' $((${how#v} / 1024)))\$" \
            "$work/stdout" || fail "$how: the line named no limit: $(cat "$work/stdout")" ;;
        esac
        [ "$(windows_named Tolvane)" = 0 ] || fail "$how: a window came"
        [ -e "$work/.Tolvane.INI.running" ] && fail "$how: a lock was left"
        [ -e "$work/Tolvane.INI" ] && fail "$how: settings were written"
    done
    for how in Sn16 Sv200000 Ss64 Sf0 n4096 v4000000 s8192; do
        rm -f "$work/Tolvane.INI"
        launch bash -c 'ulimit -"$1" "$2" && exec "$0"' "$program" "${how%%[0-9]*}" "${how##*[a-zA-Z]}"
        main=$(window Tolvane) || fail "$how: no main window: $(cat "$work/stdout")"
        arm_at_12_34 "$main" || fail "$how: \"Start\" did not arm"
        before=$(field_text "$main" IDC_TIME)
        keys "$main" F1 # the help too, which paints the most
        wait_for 5 windows_are 'Tolvane.*' 2 || true
        clock_moved() { [ "$(field_text "$main" IDC_TIME)" != "$before" ]; }
        wait_for 5 clock_moved || fail "$how: the clock does not tick"
        kill -TERM $app
        wait_exit $app 2 || fail "$how: SIGTERM did not end it within two seconds"
        expect_settings "$(settings_text Hour=12 Minute=34 Status=1)"
    done
}

# The day's start comes on time with the help open: on the largest page it shows (16 KiB of
# paragraphs), on a table of 12 KiB, the slowest shape of those it shows, and on a page of
# 4 MiB, which it refuses at once.
case_daily_start_with_the_help_open() {
    local main how unit title
    mkdir "$work/bin" && cp "$program" "$work/bin/Tolvane" || fail "no copy of the program"
    for how in paragraphs table refused; do
        case $how in
        paragraphs) unit='<p>The daily start comes at the set minute, once a day.</p>' ;;
        table) unit='<tr><td>a</td><td>b</td><td>c</td></tr>' ;;
        refused) unit='<p>The daily start comes at the set minute, once a day.</p>' ;;
        esac
        /usr/bin/python3 - "$work/bin/Tolvane.html" "$unit" "$how" <<'PY'
import sys
path, unit, how = sys.argv[1:]
size = {"paragraphs": 16 << 10, "table": 12 << 10, "refused": 4 << 20}[how]
head = "<html><head><title>Big Help</title></head><body><h2><a name='0x20066'></a>Start</h2>"
open_, close = ("<table>", "</table>") if how == "table" else ("", "")
tail = close + "</body></html>"
body = unit * ((size - len(head) - len(open_) - len(tail)) // len(unit))
open(path, "w").write(head + open_ + body + tail)
PY
        rm -f "$work/launched"
        settings_text Program="date +%T >> \"$work/launched\"" Hour=7 Minute=30 Status=1 \
            >"$work/Tolvane.INI"
        clock_reading '2026-12-15 07:29:56'
        launch "${clock[@]}" "$work/bin/Tolvane"
        main=$(window Tolvane) || fail "$how: no main window"
        keys "$main" F1
        title='Big Help: Start'
        [ $how = refused ] && title=Hilfe
        wait_for 5 windows_are "$title" 1 || fail "$how: the help did not show"
        wait_for 20 test -s "$work/launched" || fail "$how: the command did not run"
        grep -qx '07:30:..' "$work/launched" || fail "$how: ran at $(cat "$work/launched"), not at 07:30"
        kill -TERM $app
        wait_exit $app 2 || fail "$how: SIGTERM did not end the program within two seconds"
    done
}
