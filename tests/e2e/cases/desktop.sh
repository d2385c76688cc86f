# On a desktop: focus, help, a screen reader's view, a window manager's decorations, Wayland.

# After the about box the control that had the focus has it again; $1 names a window manager
# to run, if any.
case_focus_after_the_about_box() {
    [ -z "${1:-}" ] || start_window_manager "$1"
    launch
    local main about
    main=$(window Tolvane) || fail "no main window"
    click "$main" IDC_PROGRAM # the command field
    open_about_box "$main"
    about=$(window "$(text_of IDD_ABOUTBOX)") || fail "no about box"
    keys "$about" Escape
    wait_for 5 about_box_gone || fail "the about box stayed"
    xdotool type --delay 20 "touch $work/typed"
    xdotool key Return
    wait_for 5 test -e "$work/typed" || fail "what was typed after the about box went nowhere"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}

case_focus_after_the_about_box_under_openbox() { case_focus_after_the_about_box openbox; }

# The German title reaches the window manager whole in every locale the program may start in:
# none at all, as on a fresh system, and UTF-8; as _NET_WM_NAME and as WM_NAME, the one that
# tools and older window managers read.
case_titles_in_any_locale() {
    local locale main about title
    for locale in POSIX C.UTF-8; do
        if [ $locale = POSIX ]; then
            launch env -u LANG -u LC_ALL -u LC_CTYPE -u LANGUAGE "$program"
        else
            launch env LC_ALL=$locale "$program"
        fi
        main=$(window Tolvane) || fail "$locale: no main window"
        open_about_box "$main"
        about=$(window "$(text_of IDD_ABOUTBOX)") || fail "$locale: no about box by its WM_NAME"
        title=$(text_of IDD_ABOUTBOX)
        [ "$(LC_ALL=C.UTF-8 xprop -id "$about" WM_NAME _NET_WM_NAME)" = \
            "WM_NAME(STRING) = \"$title\""$'\n'"_NET_WM_NAME(UTF8_STRING) = \"$title\"" ] ||
            fail "$locale: the title is $(LC_ALL=C.UTF-8 xprop -id "$about" WM_NAME _NET_WM_NAME)"
        keys "$about" Escape
        wait_for 5 about_box_gone || fail "$locale: the about box stayed"
        keys "$main" Escape
        wait_exit $app || fail "$locale: Escape did not end the program"
    done
}

# F1 and "&Help" open the help viewer at the topic of the window in front; it comes to the
# front again when asked, and closing the main window closes it.
case_help_viewer() {
    local main about help how
    for how in bare openbox; do
        [ $how = openbox ] && start_window_manager openbox
        launch
        main=$(window Tolvane) || fail "$how: no main window"
        keys "$main" F1
        wait_for 5 windows_are 'Tolvane Help: The main window' 1 || fail "$how: F1 showed no help at its topic"
        help=$(xdotool search --onlyvisible --name '^Tolvane Help' | head -1)
        # Beside the main window, not over it, and with the program's icon.
        wait_for 5 apart "$main" "$help" || fail "$how: the help lies over the main window"
        [ "$(xprop -id "$help" _NET_WM_ICON | md5sum)" = "$(xprop -id "$main" _NET_WM_ICON | md5sum)" ] &&
            [ "$(/usr/bin/python3 "$here/window_icon.py" "$help" 256)" -gt 64 ] ||
            fail "$how: the help window has not the program's icon"
        [ $how = openbox ] && { keys "$main" Escape; wait_exit $app || fail "Escape did not end"; break; }
        open_about_box "$main"
        about=$(window "$(text_of IDD_ABOUTBOX)") || fail "no about box"
        keys "$about" F1
        wait_for 5 windows_are 'Tolvane Help: The about box' 1 || fail "no help at the about box's topic"
        windows_are 'Tolvane Help: .*' 1 || fail "a second help window"
        keys "$about" Escape
        wait_for 5 about_box_gone || fail "the about box stayed"
        # Escape and Ctrl+W close the help itself.
        for key in Escape ctrl+w; do
            click "$main" ID_HELP
            wait_for 5 windows_are 'Tolvane Help: The main window' 1 || fail "\"&Help\" showed no help"
            keys "$(xdotool search --onlyvisible --name '^Tolvane Help' | head -1)" $key
            wait_for 5 windows_are 'Tolvane Help: .*' 0 || fail "$key did not close the help"
        done
        click "$main" ID_HELP
        wait_for 5 windows_are 'Tolvane Help: The main window' 1 || fail "\"&Help\" showed no help"
        keys "$main" Escape
        wait_exit $app || fail "Escape did not end the program"
        windows_are 'Tolvane Help: .*' 0 || fail "the help stayed open"
    done
}

# The help lies beside the main window and on the screen wherever the main window is, also
# when the about box asks for it first, and has the main window's icon then too.
case_help_beside_the_main_window() {
    local how main help x y w h
    for how in centred right_edge low_left about_box_first; do
        launch
        main=$(window Tolvane) || fail "$how: no main window"
        case $how in
        centred) xdotool windowmove "$main" 330 320 ;;
        right_edge) xdotool windowmove "$main" $((1024 - 363)) 0 ;;
        low_left) xdotool windowmove "$main" 0 $((768 - 128)) ;;
        esac
        if [ $how = about_box_first ]; then
            open_about_box "$main"
            keys "$(window "$(text_of IDD_ABOUTBOX)")" F1
        else
            keys "$main" F1
        fi
        wait_for 5 windows_are 'Tolvane Help: .*' 1 || fail "$how: no help"
        help=$(xdotool search --onlyvisible --name '^Tolvane Help' | head -1)
        wait_for 5 apart "$main" "$help" || fail "$how: the help lies over the main window"
        read -r x y w h < <(xwininfo -id "$help" | awk '/Absolute upper-left X|Absolute upper-left Y|Width:|Height:/ { printf "%s ", $NF }')
        (( x >= 0 && y >= 0 && x + w <= 1024 && y + h <= 768 )) ||
            fail "$how: the help at $x,$y ${w}x$h is not on the screen"
        [ "$(xprop -id "$help" _NET_WM_ICON | md5sum)" = "$(xprop -id "$main" _NET_WM_ICON | md5sum)" ] ||
            fail "$how: the help has not the program's icon"
        kill -TERM $app
        wait_exit $app || fail "$how: SIGTERM did not end the program"
    done
}

# To a screen reader the help is a window (a frame) holding the document, whose text it reads.
case_help_for_a_screen_reader() {
    dbus-run-session -- "$here/with_atspi_bus.sh" bash -c '
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_CONFIG_HOME="$1" "$2" &
        app=$!
        /usr/bin/python3 "$3/atspi_tree.py" Tolvane 20 press:Help \
            "read:Tolvane Help: The main window" >"$1/tree"
        kill $app' _ "$work" "$program" "$here" >"$work/stdout" 2>&1
    local tree
    tree=$(sed -n '/^0|frame|Tolvane Help: The main window/,$p' "$work/tree")
    [ -n "$tree" ] || fail "no help frame in"$'\n'"$(cat "$work/tree")"
    grep -q '^1|document frame|Tolvane Help$' <<<"$tree" || fail "no document in"$'\n'"$tree"
    grep -q '^1|text at the caret|The main window' <<<"$tree" ||
        fail "the document cannot be read from its topic in"$'\n'"$tree"
}

# Whether the windows $1 and $2 do not overlap on the screen.
apart() {
    local a b
    read -r -a a < <(xwininfo -id "$1" | awk '/Absolute upper-left X|Absolute upper-left Y|Width:|Height:/ { printf "%s ", $NF }')
    read -r -a b < <(xwininfo -id "$2" | awk '/Absolute upper-left X|Absolute upper-left Y|Width:|Height:/ { printf "%s ", $NF }')
    (( a[0] + a[2] <= b[0] || b[0] + b[2] <= a[0] || a[1] + a[3] <= b[1] || b[1] + b[3] <= a[1] ))
}

# A screen reader's view over AT-SPI: roles, names, key bindings and checked states.
case_screen_reader() {
    dbus-run-session -- "$here/with_atspi_bus.sh" bash -c '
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
    about=$(window "$(text_of IDD_ABOUTBOX)") || fail "no about box"
    # openbox keeps a minimise button whatever the hints say; they must still ask for none.
    actions=$(xprop -id "$about" _NET_WM_ALLOWED_ACTIONS)
    case $actions in *MAXIMIZE*) fail "about box: $actions" ;; esac
    case $actions in *CLOSE*) ;; *) fail "the about box cannot be closed: $actions" ;; esac
    local asks
    asks=" $(motif_functions "$about") "
    [[ $asks == *" close "* && $asks != *mize* ]] || fail "the about box asks for:$asks"
    keys "$about" Escape
    wait_for 5 about_box_gone || fail "the about box stayed"
    keys "$main" ctrl+a 2 4
    click "$main" IDC_RADIO_START # "Start": the range message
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
    env -u DISPLAY XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY=wl-e2e \
        dbus-run-session -- "$here/with_atspi_bus.sh" bash -c '
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_CONFIG_HOME="$1" "$2" >"$1/stdout" 2>&1 &
        app=$!
        /usr/bin/python3 "$3/atspi_tree.py" Tolvane 20 set:Hour=7 press:OK >"$1/tree"
        for _ in $(seq 50); do kill -0 $app 2>/dev/null || exit 0; sleep 0.1; done
        kill $app; exit 1' _ "$work" "$program" "$here" || fail "OK did not end the program"
    grep -q '^0|dialog|Tolvane|showing$' "$work/tree" ||
        fail "no window shown:"$'\n'"$(cat "$work/tree")"
    grep -qi 'xcb\|X11' "$work/stdout" && fail "it ran on X11"
    expect_settings "$(settings_text Hour=7)"
}
