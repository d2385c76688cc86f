# Starting: the first run, the names that follow the executable, the installed program, one
# running copy per settings file.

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
    [ -n "${BUILD_DIR:-}" ] || skip "BUILD_DIR not given"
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

# Without HOME and XDG_CONFIG_HOME the settings go to the user's home from the password
# database; a private mount namespace puts a scratch folder over it for the test.
case_no_home_no_xdg() {
    local home
    home=$(getent passwd "$(id -u)" | cut -d: -f6)
    mkdir -p "$work/home"
    unshare --mount true 2>/dev/null || skip "no mount namespaces here"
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
    [ -n "${BUILD_DIR:-}" ] || skip "BUILD_DIR not given"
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
    [ "$(id -u)" = 0 ] || skip "only root can act as another user"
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
