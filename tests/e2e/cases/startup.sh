# Starting: the first run, the names that follow the executable, the installed program, one
# running copy per settings file.

# Without a settings file the window opens at its template's size in dialog units with the
# defaults shown, and Escape saves the defaults.
case_first_run() {
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    shot "$main" window
    dialog_units
    [ "$(identify -format %wx%h "$shots/$case-window.png")" = "${dlg_width}x$dlg_height" ] ||
        fail "the window is not the template's $dlg_width x $dlg_height pixels"
    [ "$(field_text "$main" IDC_HOUR)" = 0 ] || fail "hour does not show 0"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
    expect_settings "$defaults"
}

# A copy of the executable named Wecker keeps the template's caption and keeps its settings
# in Wecker.INI, never in Tolvane.INI.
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

# Installs the build into prefix $1 as `cmake --install` does, all but what only the Debian
# package takes; its own manifest keeps the build's install_manifest.txt, the user's record of
# a real installation, as it was.
install_into() {
    cmake --install "$BUILD_DIR" --prefix "$1" --component Unspecified >/dev/null || fail "install failed"
}

# Installed into a prefix, the desktop entry and the AppStream data are valid, every icon size
# is there, the large ones rendered from the drawing, and the installed program shows its
# window with that icon and finds its help.
case_installed_program() {
    [ -n "${BUILD_DIR:-}" ] || skip "BUILD_DIR not given"
    install_into "$work/prefix"
    local id=io.github.tolvane.Tolvane size report
    desktop-file-validate "$work/prefix/share/applications/$id.desktop" ||
        fail "the desktop entry is not valid"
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

# Without HOME and XDG_CONFIG_HOME the settings go to the user's home from the password
# database; a private mount namespace puts a scratch folder over it for the test.
case_no_home_no_xdg() {
    local home
    home=$(getent passwd "$(id -u)" | cut -d: -f6)
    mkdir -p "$work/home"
    unshare --mount true 2>/dev/null ||
        skip "$([ "$(id -u)" = 0 ] && echo "no mount namespaces here" || echo "a mount namespace needs root")"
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

# The command line is ignored: not even Qt's own options take effect.
case_command_line_ignored() {
    launch "$program" -platform offscreen -reverse
    local main
    main=$(window Tolvane) || fail "-platform offscreen took effect"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

# A copy made setuid or setgid refuses to run: one line, status 1, nothing touched.
case_setuid_refused() {
    [ "$(id -u)" = 0 ] || skip "only root can run a program as another user"
    local mode status
    for mode in u+s g+s; do
        cp "$program" "$work/Tolvane" && chmod 755 "$work/Tolvane" && chmod "$mode" "$work/Tolvane"
        chmod 711 "$work"
        setpriv --reuid=65534 --regid=65534 --clear-groups env XDG_CONFIG_HOME="$work" \
            "$work/Tolvane" >"$work/stdout" 2>&1
        status=$?
        chmod 700 "$work"
        [ $status = 1 ] || fail "$mode: ended with status $status"
        grep -qxF "$(text_of IDS_LINE_SETUID Tolvane)" "$work/stdout" ||
            fail "$mode: said $(cat "$work/stdout")"
        [ -e "$work/Tolvane.INI" ] && fail "$mode: settings were written"
    done
    true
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

# The desktop entry, copied into the autostart folder, starts the program as a desktop session
# would: its Exec line, with the field codes the XDG rules allow, run through the shell.
case_autostart_entry() {
    [ -n "${BUILD_DIR:-}" ] || skip "BUILD_DIR not given"
    install_into "$work/prefix"
    local entry=$work/prefix/share/applications/io.github.tolvane.Tolvane.desktop command
    [ -f "$entry" ] || fail "no desktop entry"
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

# One copy per settings file: a second start brings the running copy's window to the front and
# ends at once, also while that copy is blocked in a command, and from a minimised window; a
# renamed executable is another program with settings of its own, and runs beside.
case_one_copy_per_settings_file() {
    start_window_manager openbox
    printf '[Merker]\nProgram=echo run >> "%s/runs"; %s\n' "$work" "$(while_held)" >"$work/Tolvane.INI"
    touch "$work/hold"
    launch
    local first=$app main second
    main=$(window Tolvane) || fail "no first window"
    launch
    wait_exit $app 10 || fail "the second start did not end: $(windows_named Tolvane) windows"
    windows_are Tolvane 1 || fail "$(windows_named Tolvane) windows"
    [ -s "$work/stdout" ] && grep -qv QStandardPaths "$work/stdout" && fail "the second start said: $(cat "$work/stdout")"
    xdotool windowminimize "$main"
    wait_for 5 windows_are Tolvane 0 || fail "the window was not minimised"
    launch
    wait_exit $app 10 || fail "the start for a minimised window did not end"
    wait_for 5 windows_are Tolvane 1 || fail "the second start did not restore the window"
    keys "$main" Return
    wait_for 5 test -e "$work/runs" || fail "the command did not start"
    launch # while the first copy is blocked in its command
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
    rm "$work/hold"
}

# Every spelling of the settings file's path is one file and meets the running copy, also from
# another network namespace; another file runs beside.
case_one_copy_for_every_spelling() {
    mkdir -p "$work/sub" "$work/home" "$work/other"
    ln -s "$work" "$work/alias"
    ln -s "$work" "$work/home/.config"
    launch
    local first=$app main spelling status
    main=$(window Tolvane) || fail "no first window"
    for spelling in "$work/" "$work//" "$work/./" "$work/sub/.." "$work/alias" home/ relative; do
        case $spelling in
        home/) env -u XDG_CONFIG_HOME HOME="$work/home/" "$program" >"$work/second" 2>&1 ;;
        relative) (cd "$work" && env XDG_CONFIG_HOME=sub HOME="$work/home" "$program") >"$work/second" 2>&1 ;;
        *) env XDG_CONFIG_HOME="$spelling" "$program" >"$work/second" 2>&1 ;;
        esac
        status=$?
        [ $status = 0 ] || fail "$spelling: the second start ended with status $status: $(cat "$work/second")"
        windows_are Tolvane 1 || fail "$spelling: $(windows_named Tolvane) windows"
    done
    # Starts in other environments: another runtime folder, none, or one that is refused.
    mkdir -m 700 "$work/runtime" && mkdir -m 755 "$work/open_runtime"
    for spelling in "XDG_RUNTIME_DIR=$work/runtime" "XDG_RUNTIME_DIR=$work/open_runtime" \
        "TMPDIR=$work/runtime"; do
        env XDG_CONFIG_HOME="$work" "$spelling" "$program" >"$work/second" 2>&1 ||
            fail "$spelling: the second start ended with status $?: $(cat "$work/second")"
        windows_are Tolvane 1 || fail "$spelling: $(windows_named Tolvane) windows"
    done
    mkdir "$work/bound"
    if mount --bind "$work" "$work/bound" 2>/dev/null; then
        mounts+=("$work/bound")
        env XDG_CONFIG_HOME="$work/bound" "$program" >"$work/second" 2>&1 ||
            fail "through a bind mount: status $?: $(cat "$work/second")"
        windows_are Tolvane 1 || fail "through a bind mount: a second window"
    fi
    if unshare --net true 2>/dev/null; then
        env XDG_CONFIG_HOME="$work/" unshare --net "$program" >"$work/second" 2>&1 ||
            fail "from another network namespace: status $?: $(cat "$work/second")"
        windows_are Tolvane 1 || fail "from another network namespace: a second window"
    fi
    # A private /tmp, as a sandbox gives, hides the copy's socket, which its lock names: it
    # cannot be reached, and is not run beside.
    copy_listens $first
    if unshare --mount true 2>/dev/null; then
        env XDG_CONFIG_HOME="$work" unshare --mount sh -c \
            'mount -t tmpfs tmpfs "$1" && exec "$0"' "$program" "$(dirname "$holder_socket")" >"$work/second" 2>&1
        status=$?
        [ $status = 1 ] || fail "with a private /tmp: status $status: $(cat "$work/second")"
        windows_are Tolvane 1 || fail "with a private /tmp: a second window"
    fi
    config=$work/other launch
    wait_for 20 windows_are Tolvane 2 || fail "another settings file did not run beside"
    keys "$main" Escape
    wait_exit $first || fail "Escape did not end the first copy"
    kill -TERM $app
    wait_exit $app || fail "the other copy did not end"
}

# A settings folder that is not there yet, and a settings file that links to a file not made
# yet, are the same file for every start.
case_one_copy_before_the_file_exists() {
    mkdir -p "$work/target" "$work/linked"
    ln -s "$work/target/Tolvane.INI" "$work/linked/Tolvane.INI"
    local first main
    for how in missing_folder dangling_link; do
        case $how in
        missing_folder) config=$work/later launch ;;
        dangling_link) config=$work/linked launch ;;
        esac
        first=$app
        main=$(window Tolvane) || fail "$how: no window"
        case $how in
        missing_folder) env XDG_CONFIG_HOME="$work/later/" "$program" >"$work/second" 2>&1 ;;
        dangling_link) env XDG_CONFIG_HOME="$work/target" "$program" >"$work/second" 2>&1 ;;
        esac || fail "$how: the second start ended with status $?: $(cat "$work/second")"
        windows_are Tolvane 1 || fail "$how: $(windows_named Tolvane) windows"
        keys "$main" Escape
        wait_exit $first || fail "$how: Escape did not end the program"
    done
}

# A start that meets a copy that is ending waits for it and then runs itself: after SIGTERM
# during a command, after the display was lost during a command, and in the restart idiom
# "kill $pid; Tolvane", twenty times in a row.
case_a_start_meets_a_copy_that_is_ending() {
    printf '[Merker]\nProgram=touch "%s/started"; %s\n' "$work" "$(while_held)" >"$work/Tolvane.INI"
    touch "$work/hold" # the commands last until the end of the case
    launch
    local first=$app main i
    main=$(window Tolvane) || fail "no first window"
    keys "$main" Return
    wait_for 5 test -e "$work/started" || fail "the command did not start"
    kill -TERM $first
    launch
    wait_for 8 windows_are Tolvane 1 && ! xdotool search --onlyvisible --name '^Tolvane$' |
        grep -qx "$main" || fail "no window of the new start after SIGTERM"
    kill -0 $app 2>/dev/null || fail "the new start ended: $(cat "$work/stdout")"
    kill -0 $first 2>/dev/null || fail "the first copy did not wait for its command"
    for i in $(seq 20); do
        kill -TERM $app
        launch
        window Tolvane >/dev/null || fail "restart $i: no window"
        kill -0 $app 2>/dev/null || fail "restart $i: the new start ended with status $(wait $app; echo $?)"
    done
    # The display lost during a command: the copy cannot know until the command is over.
    rm -f "$work/started"
    main=$(window Tolvane) || fail "no window before the display went"
    keys "$main" Return
    wait_for 5 test -e "$work/started" || fail "the command did not start again"
    local lost=$app
    kill $xvfb
    start_display
    launch
    window Tolvane >/dev/null || fail "no window on the new display while the old copy is in its command"
    kill -0 $lost 2>/dev/null || fail "the copy whose display went did not wait for its command"
    kill -TERM $app
    wait_exit $app || fail "the last copy did not end"
    rm "$work/hold"
}

# Two starts in the same moment give one window, twenty times.
case_two_starts_at_once() {
    local i a b main
    for i in $(seq 20); do
        env XDG_CONFIG_HOME="$work" "$program" >"$work/a" 2>&1 &
        a=$!
        env XDG_CONFIG_HOME="$work" "$program" >"$work/b" 2>&1 &
        b=$!
        main=$(window Tolvane) || fail "try $i: no window"
        windows_are Tolvane 1 || fail "try $i: $(windows_named Tolvane) windows"
        wait_for 5 one_has_ended $a $b || fail "try $i: both starts run"
        keys "$main" Escape
        wait $a || fail "try $i: a start ended with status $?: $(cat "$work/a")"
        wait $b || fail "try $i: a start ended with status $?: $(cat "$work/b")"
    done
}

# A start from another display hands over to the window where it is, and says where.
case_a_start_from_another_display() {
    launch
    local first=$app main here=$DISPLAY
    main=$(window Tolvane) || fail "no window"
    start_xvfb 640x480x24 || fail "no second display"
    DISPLAY=$xvfb_display env XDG_CONFIG_HOME="$work" "$program" >"$work/second" 2>&1 ||
        fail "the start on another display ended with status $?"
    grep -qxF "Tolvane: $(text_of IDS_COPY_ON_OTHER_DISPLAY "$(realpath "$work")/Tolvane.INI" "$(text_of IDS_X_DISPLAY "$here")" "$first")" "$work/second" ||
        fail "it did not say where the window is: $(cat "$work/second")"
    keys "$main" Escape
    wait_exit $first || fail "Escape did not end the program"
}

# A copy that does not answer (stopped, or still waiting for a display that does not answer)
# is not run beside: the start says so and ends with 1.
case_a_start_meets_a_stopped_copy() {
    launch
    local first=$app main status stalled
    main=$(window Tolvane) || fail "no window"
    kill -STOP $first
    env XDG_CONFIG_HOME="$work" "$program" >"$work/second" 2>&1
    status=$?
    kill -CONT $first
    [ $status = 1 ] || fail "the start beside a stopped copy ended with status $status"
    grep -q "$(text_of IDS_COPY_DOES_NOT_ANSWER '.*' '.*')" "$work/second" || fail "it did not say why: $(cat "$work/second")"
    windows_are Tolvane 1 || fail "$(windows_named Tolvane) windows"
    keys "$main" Escape
    wait_exit $first || fail "Escape did not end the program"
    # The copy waits for its stopped display: a start from a display that works is not taken
    # over by a copy that has no window yet.
    start_xvfb 640x480x24 || fail "no second display"
    stalled=$xvfb_pid
    kill -STOP $stalled
    DISPLAY=$xvfb_display launch
    first=$app
    wait_for 5 test -e "$work/.Tolvane.INI.running" || fail "the copy did not start"
    env XDG_CONFIG_HOME="$work" "$program" >"$work/second" 2>&1
    status=$?
    kill -CONT $stalled
    [ $status = 1 ] || fail "the start beside a copy without a window ended with status $status"
    kill -TERM $first
    wait_for 10 program_gone_pid $first || fail "the copy on the stalled display did not end"
}
program_gone_pid() { ! kill -0 "$1" 2>/dev/null; }
one_has_ended() { program_gone_pid "$1" || program_gone_pid "$2"; }

# A meeting place that another user has is not used: one line says so, the copy listens in a
# private folder of its own, which its lock names, and a second start hands over to it.
case_meeting_place_made_by_another_user() {
    [ "$(id -u)" = 0 ] || skip "only root can act as another user"
    local how main status place
    mkdir -m 1777 "$work/tmp"
    for how in runtime_folder tmp_folder; do
        case $how in
        runtime_folder)
            mkdir -m 700 "$work/run" && chown 65534 "$work/run"
            launch env XDG_RUNTIME_DIR="$work/run" "$program" ;;
        tmp_folder)
            # A first copy shows, through its lock, where it meets others in $TMPDIR; another
            # user then has that folder before the next start.
            launch env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" "$program"
            main=$(window Tolvane) || fail "$how: no first window"
            copy_listens $app
            keys "$main" Escape
            wait_exit $app || fail "$how: Escape did not end the first copy"
            place=$(dirname "$holder_socket")
            [ "$(dirname "$place")" = "$work/tmp" ] || fail "$how: the copy met others in $place"
            chown 65534 "$place"
            launch env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" "$program" ;;
        esac
        main=$(window Tolvane) || fail "$how: no window"
        grep -q "$(text_of IDS_PLACE_REFUSED '.*' '.*')" "$work/stdout" || fail "$how: no line said why"
        copy_listens $app
        [ "$(stat -c %u "$(dirname "$holder_socket")")" = "$(id -u)" ] ||
            fail "$how: it listens in a folder of another user's"
        env XDG_CONFIG_HOME="$work" XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/tmp" "$program" >"$work/second" 2>&1
        status=$?
        [ $status = 0 ] || fail "$how: the second start ended with status $status: $(cat "$work/second")"
        windows_are Tolvane 1 || fail "$how: $(windows_named Tolvane) windows"
        keys "$main" Escape
        wait_exit $app || fail "$how: Escape did not end the program"
        [ -e "$work/.Tolvane.INI.running" ] && fail "$how: the lock was left"
    done
    true
}

# Where no lock file can be kept safely beside the settings (a read-only folder, a sticky
# folder where another user took the lock's name, a folder others in a group can write), the
# lock lies in the meeting folder and a line says that only starts meeting there are kept
# out; a start there hands over, and another user who holds a lock on the settings folder
# keeps nobody out.
case_one_copy_where_no_lock_file_can_be() {
    [ "$(id -u)" = 0 ] || skip "only root can mount and act as another user"
    local how main status folder holder
    mkdir -m 700 "$work/runtime" "$work/meet"
    getent group ${accounts}33g >/dev/null || groupadd ${accounts}33g
    id ${accounts}33m >/dev/null 2>&1 || useradd -M -N -G ${accounts}33g ${accounts}33m
    for how in read_only lock_name_taken group_writable; do
        folder=$work/$how
        mkdir -p "$folder"
        printf '[Merker]\nHour=7\n' >"$folder/Tolvane.INI"
        case $how in
        read_only)
            chmod 755 "$folder" && mount --bind "$folder" "$folder" && mounts+=("$folder") &&
                mount -o remount,bind,ro "$folder" || skip "no mounts here" ;;
        lock_name_taken)
            chmod 1777 "$folder" && : >"$folder/.Tolvane.INI.running" &&
                chown 65534 "$folder/.Tolvane.INI.running" ;;
        group_writable)
            chgrp ${accounts}33g "$folder" && chmod 775 "$folder" ;;
        esac
        chmod 711 "$work"
        setpriv --reuid=65534 --regid=65534 --clear-groups \
            sh -c 'exec 9<"$0" && flock -x 9 && exec sleep 100' "$folder" &
        holder=$!
        wait_for 5 sh -c '! flock -n "$0" true' "$folder" || fail "$how: the other user's lock was not taken"
        config=$folder launch env XDG_RUNTIME_DIR="$work/meet" "$program"
        main=$(window Tolvane) || fail "$how: no window, with another user's lock on the folder"
        grep -q "only for starts that meet in $work/meet\.$" "$work/stdout" ||
            fail "$how: no line said what is kept out"
        [ -e "$folder/.Tolvane.INI.running" ] && [ $how != lock_name_taken ] &&
            fail "$how: a lock file where others could take it"
        env XDG_CONFIG_HOME="$folder" XDG_RUNTIME_DIR="$work/meet" "$program" >"$work/second" 2>&1 ||
            fail "$how: a start in the same environment ended with status $?: $(cat "$work/second")"
        windows_are Tolvane 1 || fail "$how: $(windows_named Tolvane) windows"
        kill $holder
        chmod 700 "$work"
        kill -TERM $app
        # The settings cannot be saved there: read-only, or open to others.
        wait_exit $app 5 "$([ $how = lock_name_taken ] && echo 0 || echo 1)" || fail "$how: it did not end"
    done
    [ "$(stat -c %u "$work/lock_name_taken/.Tolvane.INI.running")" = 65534 ] ||
        fail "the other user's file was touched"
}

# The same settings file under names that look different: ".." after a link is where the
# kernel goes, and is one file with the copy; a name that no lookup finds (a hard link, a file
# mounted onto another name, a FUSE mirror of the folder) is never a second copy unsaid.
case_one_copy_for_look_alikes() {
    mkdir -p "$work/deep/sub" "$work/deep/cfg" "$work/a" "$work/b" "$work/c"
    ln -s "$work/deep/sub" "$work/link"
    local how main first second
    for how in link_dotdot_first link_dotdot_second; do
        case $how in
        link_dotdot_first) first=$work/link/../cfg second=$work/deep/cfg ;;
        link_dotdot_second) first=$work/deep/cfg second=$work/link/../cfg ;;
        esac
        config=$first launch
        main=$(window Tolvane) || fail "$how: no window"
        env XDG_CONFIG_HOME="$second" "$program" >"$work/second" 2>&1 ||
            fail "$how: the second start ended with status $?: $(cat "$work/second")"
        windows_are Tolvane 1 || fail "$how: $(windows_named Tolvane) windows"
        [ -e "$work/cfg" ] && fail "$how: a folder $work/cfg was made"
        keys "$main" Escape
        wait_exit $app || fail "$how: Escape did not end the program"
    done
    printf '[Merker]\nHour=7\n' >"$work/a/Tolvane.INI"
    ln "$work/a/Tolvane.INI" "$work/b/Tolvane.INI"
    : >"$work/c/Tolvane.INI"
    local names=(hard_link)
    mount --bind "$work/a/Tolvane.INI" "$work/c/Tolvane.INI" 2>/dev/null && mounts+=("$work/c/Tolvane.INI") &&
        names+=(mounted_file)
    mkdir "$work/m"
    command -v bindfs >/dev/null && bindfs "$work/a" "$work/m" 2>/dev/null && mounts+=("$work/m") &&
        names+=(fuse_mirror)
    config=$work/a launch
    main=$(window Tolvane) || fail "no window"
    local firstApp=$app status
    for how in "${names[@]}"; do
        case $how in
        hard_link) second=$work/b ;;
        mounted_file) second=$work/c ;;
        fuse_mirror) second=$work/m ;;
        esac
        # The second start has ended, or shows a window of its own beside the first.
        ended_or_second_window() { ! kill -0 "$app" 2>/dev/null || windows_are Tolvane 2; }
        out=$work/second config=$second launch
        wait_for 20 ended_or_second_window ||
            fail "$how: the second start neither ended nor showed a window"
        if kill -0 $app 2>/dev/null; then
            grep -q "$(text_of IDS_COPY_OTHER_NAMES '.*' '.*')" "$work/second" ||
                fail "$how: a second copy runs, and nothing said so: $(cat "$work/second")"
            kill -TERM $app
            # A file mounted onto its name cannot be replaced: the save fails.
            out=$work/second wait_exit $app 10 "$([ $how = mounted_file ] && echo 1 || echo 0)" ||
                fail "$how: the second copy did not end"
            [ -e "$work/a/.Tolvane.INI.running" ] || fail "$how: the second copy took the first one's lock away"
        else
            wait $app
            status=$?
            [ $status = 0 ] || fail "$how: the second start ended with status $status"
        fi
    done
    app=$firstApp
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

# For a user who is not root, whom folder permissions bind: a settings folder that can be
# written but not listed (mode 0300) keeps the lock beside the file, and a start in another
# environment hands over to the copy.
case_one_copy_for_a_user_in_a_folder_not_listed() {
    [ "$(id -u)" = 0 ] || skip "only root can act as another user"
    id ${accounts}33u >/dev/null 2>&1 || useradd -M -N ${accounts}33u || skip "no user could be made"
    local main status as=(setpriv --reuid=${accounts}33u --regid="$(id -g ${accounts}33u)" --clear-groups)
    chmod 711 "$work"
    mkdir -m 700 "$work/runtime" "$work/tmp" && mkdir "$work/u" &&
        printf '[Merker]\nHour=7\n' >"$work/u/Tolvane.INI" &&
        chown ${accounts}33u "$work/runtime" "$work/tmp" "$work/u" "$work/u/Tolvane.INI" && chmod 300 "$work/u"
    launch "${as[@]}" env XDG_CONFIG_HOME="$work/u" XDG_RUNTIME_DIR="$work/runtime" "$program"
    main=$(window Tolvane) || fail "no window"
    wait_for 5 test -e "$work/u/.Tolvane.INI.running" || fail "no lock file beside the settings"
    "${as[@]}" env -u XDG_RUNTIME_DIR XDG_CONFIG_HOME="$work/u" TMPDIR="$work/tmp" "$program" >"$work/second" 2>&1
    status=$?
    [ $status = 0 ] || fail "the second start ended with status $status: $(cat "$work/second")"
    windows_are Tolvane 1 || fail "$(windows_named Tolvane) windows"
    kill -TERM $app
    wait_exit $app || fail "the copy did not end"
    chmod 700 "$work" "$work/u"
    [ -e "$work/u/.Tolvane.INI.running" ] && fail "the lock was left"
    true
}

# Starts of the user's own that never speak, speak half a line, or speak slowly keep no start
# from its answer; another user's lock or flood reaches nothing.
case_answers_nothing_holds_up() {
    launch
    local main i status
    main=$(window Tolvane) || fail "no window"
    copy_listens $app
    for i in $(seq 15); do
        python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
if sys.argv[2] == "half":
    s.send(b"display=")
time.sleep(60)' "$holder_socket" "$([ $((i % 2)) = 0 ] && echo half || echo silent)" &
    done
    sleep 0.5
    for i in 1 2 3; do
        env XDG_CONFIG_HOME="$work" "$program" >"$work/second" 2>&1
        status=$?
        [ $status = 0 ] || fail "start $i beside 15 silent connections: status $status: $(cat "$work/second")"
    done
    windows_are Tolvane 1 || fail "$(windows_named Tolvane) windows"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

# A copy started with the end signals blocked in the mask it inherited still ends on each of
# them, and the next start runs.
case_end_signals_blocked_at_start() {
    local signal main
    for signal in TERM INT HUP; do
        launch python3 -c 'import os, signal, sys
signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGTERM, signal.SIGINT, signal.SIGHUP])
os.execv(sys.argv[1], sys.argv[1:])' "$program"
        main=$(window Tolvane) || fail "$signal: no window"
        kill -$signal $app
        wait_exit $app 10 || fail "SIG$signal blocked at start: the copy did not end"
    done
    launch
    window Tolvane >/dev/null || fail "no window after the copies ended"
    kill -TERM $app
    wait_exit $app || fail "the last copy did not end"
}

# The first window loads nothing it does not show: no image plugin to guess a picture's
# format, no SVG library, no JPEG library.
case_loads_only_what_it_shows() {
    launch
    window Tolvane >/dev/null || fail "no main window"
    local extra
    extra=$(grep -o -E '/(imageformats|iconengines)/[^ ]*|libQt6Svg[^ ]*|libjpeg[^ ]*' \
        "/proc/$app/maps" | sort -u)
    [ -z "$extra" ] || fail "loaded at start: $extra"
}
