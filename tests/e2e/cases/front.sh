# To the front: under the window managers of GNOME (mutter), KDE (KWin) and Xfce (xfwm4), a
# second start from a launcher brings the window in front forward with the launcher's proof of
# the user's action, after the user has typed into another program; a modal box belongs to its
# window there. On Wayland the activation token is handed over.

# Starts the X11 window manager of a desktop, $1: mutter, kwin or xfwm4, as the desktop does.
start_desktop_manager() {
    case $1 in
    mutter) start_window_manager mutter --x11 --replace ;;
    kwin) start_window_manager kwin_x11 --replace ;;
    xfwm4)
        # Its settings need a session bus: one of the case's own, a job that the case's end
        # stops, so nothing started on it stays; and no accessibility bus, which GTK would start.
        dbus-daemon --session --nofork --print-address=3 3>"$work/xfwm4.bus" &
        wait_for 10 test -s "$work/xfwm4.bus" || fail "no session bus for xfwm4"
        DBUS_SESSION_BUS_ADDRESS=$(cat "$work/xfwm4.bus") NO_AT_BRIDGE=1 \
            start_window_manager xfwm4 --replace ;;
    esac
}

# The id of the window the window manager calls active, in decimal as xdotool names windows.
active_window() {
    local id
    id=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# \(0x[0-9a-fA-F]*\).*/\1/p')
    [ -n "$id" ] && printf '%d\n' "$id"
}
is_active() { [ "$(active_window)" = "$1" ]; }
active_name() { xprop -id "$(active_window)" WM_NAME 2>/dev/null | sed 's/.*= //'; }
# Why window $1 is not the active one: which is, and whether the manager marked $1 as asking
# for attention, as KWin does when it refuses a window the front.
not_active() {
    local refused=
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_DEMANDS_ATTENTION &&
        refused=", and Tolvane asks for attention"
    echo "$(active_name) is active$refused"
}

# Whether window $1 is minimised (iconic), as ICCCM's WM_STATE says.
is_minimised() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
is_shown() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; }

desktop_of() { xprop -id "$1" _NET_WM_DESKTOP 2>/dev/null | awk '{ print $NF }'; }
current_desktop() { xprop -root _NET_CURRENT_DESKTOP 2>/dev/null | awk '{ print $NF }'; }
on_desktop() { [ "$(desktop_of "$1")" = "$2" ] && [ "$(current_desktop)" != "$2" ]; }
on_the_current_desktop() { [ "$(desktop_of "$1")" = "$(current_desktop)" ]; }

# Starts the other program the user types into, sets typist to its window.
start_typist() {
    /usr/bin/python3 "$here/typist.py" Typist 2>/dev/null & # it is cut off with its display
    typist=$(visible_window Typist) || fail "the other program showed no window"
}

# The user picks the other program in the task bar, clicks into it and types there, so its
# window is the active one and the window manager knows the time of that action.
type_into_typist() {
    /usr/bin/python3 "$here/task_bar.py" "$typist"
    wait_for 30 is_active "$typist"
    xdotool mousemove --window "$typist" 20 20 click 1
    xdotool type --delay 20 abc
    wait_for 30 is_active "$typist" || fail "precondition: the other program is not active but $(active_name)"
}

# Listens for startup notification messages, which go to $work/startup.
listen_for_startup_messages() {
    /usr/bin/python3 "$here/startup_messages.py" >"$work/startup" 2>&1 &
    wait_for 30 grep -q '^listening$' "$work/startup" || fail "no listener for startup messages"
}

# A second start from a launcher that announces it, as a desktop's menu does; sets startup_id.
launched_start() {
    env XDG_CONFIG_HOME="$work" /usr/bin/python3 "$here/launcher.py" "$program" \
        >"$work/second" 2>&1 || fail "the second start ended badly: $(cat "$work/second")"
    startup_id=$(grep -m1 '^e2e-launcher-' "$work/second")
}
launch_ended() { grep -qxF "remove: ID=\"$startup_id\"" "$work/startup"; }

# Whether the middle of window $1 lies inside window $2.
centre_inside() {
    local a b
    read -r -a a < <(xwininfo -id "$1" | awk '/Absolute upper-left X|Absolute upper-left Y|Width:|Height:/ { printf "%s ", $NF }')
    read -r -a b < <(xwininfo -id "$2" | awk '/Absolute upper-left X|Absolute upper-left Y|Width:|Height:/ { printf "%s ", $NF }')
    local x=$((a[0] + a[2] / 2)) y=$((a[1] + a[3] / 2))
    ((x >= b[0] && x < b[0] + b[2] && y >= b[1] && y < b[1] + b[3]))
}

# After typing into another program, a start from a launcher makes the main window active:
# shown, minimised and on another workspace; each start ends its launcher's notification.
to_the_front_under() {
    start_desktop_manager "$1"
    listen_for_startup_messages
    launch
    local main how
    main=$(window Tolvane) || fail "no main window"
    start_typist
    xdotool set_num_desktops 2 # KWin starts with one
    for how in shown minimised elsewhere; do
        type_into_typist
        case $how in
        minimised)
            xdotool windowminimize "$main"
            wait_for 30 is_minimised "$main" || fail "precondition: $1 did not minimise the window"
            ;;
        elsewhere)
            xdotool set_desktop_for_window "$main" 1
            wait_for 30 on_desktop "$main" 1 ||
                fail "precondition: $1 did not move the window to another workspace"
            ;;
        esac
        launched_start
        wait_for 30 is_active "$main" || fail "$1, $how: not Tolvane but $(not_active "$main")"
        is_shown "$main" || fail "$1, $how: the window is not shown"
        on_the_current_desktop "$main" || fail "$1, $how: the window is on another workspace"
        if ! wait_for 30 launch_ended; then
            fail "$1, $how: the launch was not ended:"$'\n'"$(cat "$work/startup")"
        fi
    done
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}
case_to_the_front_under_mutter() { to_the_front_under mutter; }
case_to_the_front_under_kwin() { to_the_front_under kwin; }
case_to_the_front_under_xfwm4() { to_the_front_under xfwm4; }

# A window manager that comes to the requests late, as a busy one does, still brings the window
# forward: the request carries the time of the user's action, not the time it is read. The
# manager is stopped from before the start until the program has asked.
to_the_front_from_a_late_manager_under() {
    start_desktop_manager "$1"
    local manager=$!
    listen_for_startup_messages
    launch
    local main status
    main=$(window Tolvane) || fail "no main window"
    start_typist
    type_into_typist
    kill -STOP "$manager"
    env XDG_CONFIG_HOME="$work" /usr/bin/python3 "$here/launcher.py" "$program" >"$work/second" 2>&1
    status=$?
    startup_id=$(grep -m1 '^e2e-launcher-' "$work/second")
    # The program ends the launch on the same connection right after it has asked.
    wait_for 30 launch_ended
    kill -CONT "$manager"
    [ $status = 0 ] || fail "the second start ended badly: $(cat "$work/second")"
    launch_ended || fail "the program did not ask: the launch was not ended"
    wait_for 30 is_active "$main" || fail "$1: not Tolvane but $(not_active "$main")"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}
case_to_the_front_from_a_late_manager_under_mutter() { to_the_front_from_a_late_manager_under mutter; }
case_to_the_front_from_a_late_manager_under_kwin() { to_the_front_from_a_late_manager_under kwin; }
case_to_the_front_from_a_late_manager_under_xfwm4() { to_the_front_from_a_late_manager_under xfwm4; }

# While a command blocks the window, a start from a launcher makes it active at once.
to_the_front_during_a_command_under() {
    start_desktop_manager "$1"
    printf '[Merker]\nProgram=touch "%s/started"; while [ ! -e "%s/go" ]; do sleep 0.1; done\n' \
        "$work" "$work" >"$work/Tolvane.INI"
    launch
    local main
    main=$(window Tolvane) || fail "no main window"
    start_typist
    click "$main" IDC_START_NOW
    wait_for 30 test -e "$work/started" || fail "the command did not start"
    type_into_typist
    launched_start
    wait_for 30 is_active "$main" || fail "$1, during the command: not Tolvane but $(not_active "$main")"
    touch "$work/go"
    # What reaches the window before the command has ended is dropped, so it is asked again.
    hour_reads_0() { [ "$(field_text "$main" IDC_HOUR)" = 0 ]; }
    wait_for 20 hour_reads_0 || fail "the window takes no input after the command"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}
case_to_the_front_during_a_command_under_mutter() { to_the_front_during_a_command_under mutter; }
case_to_the_front_during_a_command_under_kwin() { to_the_front_during_a_command_under kwin; }

# The about box is modal to the main window for the window manager, lies over it and has its
# icon; Escape pressed in the main window while the box blocks it does nothing, then or later;
# a start from a launcher brings the box forward with its owner, also from minimised.
modal_box_under() {
    start_desktop_manager "$1"
    launch
    local main about
    main=$(window Tolvane) || fail "no main window"
    start_typist
    xdotool windowmove "$main" 500 400 # away from the middle, where a manager would centre a box
    open_about_box "$main"
    about=$(window "$(text_of IDD_ABOUTBOX)") || fail "no about box"
    xprop -id "$about" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL ||
        fail "$1: the about box is not modal: $(xprop -id "$about" _NET_WM_STATE)"
    xprop -id "$about" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")" ||
        fail "$1: the about box does not belong to the main window"
    wait_for 30 centre_inside "$about" "$main" || fail "$1: the about box is not over the main window"
    [ "$(xprop -id "$about" _NET_WM_ICON | md5sum)" = "$(xprop -id "$main" _NET_WM_ICON | md5sum)" ] ||
        fail "$1: the about box has not the program's icon"
    # A click on a strip of the main window, and Escape there; had it reached the box, the
    # second Escape would end the program.
    xdotool mousemove --window "$main" 4 4 click 1
    xdotool windowfocus --sync "$main"
    xdotool key Escape
    keys "$about" Escape || fail "$1: the about box went with the Escape pressed in the main window"
    wait_for 30 about_box_gone || fail "$1: Escape did not close the about box"
    [ "$(field_text "$main" IDC_HOUR)" = 0 ] && kill -0 $app 2>/dev/null ||
        fail "$1: the Escape pressed in the blocked window was acted on"
    # The box minimised on its own takes its window down with it, or stays; the window
    # minimised takes the box. A start from a launcher brings both back, the box active.
    open_about_box "$main"
    about=$(window "$(text_of IDD_ABOUTBOX)") || fail "no about box"
    local what
    for what in about main; do
        type_into_typist
        if [ $what = about ]; then
            xdotool windowminimize "$about"
            # mutter keeps a box from being minimised; the others minimise it, and its
            # window must follow.
            wait_for 5 is_minimised "$main" || ! is_minimised "$about" ||
                fail "$1: the about box was minimised apart from its window"
        else
            xdotool windowminimize "$main"
            wait_for 30 is_minimised "$main" || fail "precondition: $1 did not minimise the window"
        fi
        launched_start
        wait_for 30 is_active "$about" || fail "$1, $what minimised: not the about box but $(not_active "$about")"
        wait_for 30 is_shown "$main" || fail "$1, $what minimised: the main window stayed minimised"
    done
    keys "$about" Escape
    wait_for 30 about_box_gone || fail "$1: Escape did not close the about box"
    keys "$main" Escape
    wait_exit $app || fail "Escape did not end the program"
}
case_modal_box_under_mutter() { modal_box_under mutter; }
case_modal_box_under_kwin() { modal_box_under kwin; }
case_modal_box_under_xfwm4() { modal_box_under xfwm4; }

# On a Wayland compositor the running copy asks to be activated with the token that the second
# start's launcher gave it, as the protocol log shows.
case_to_the_front_on_wayland() {
    local run=$work/run token=e2e-token-$$-$RANDOM
    mkdir -p -m 700 "$run"
    # The compositor needs a session bus; it is bounded in time, as the bus keeps it from the
    # case's own clean-up.
    XDG_RUNTIME_DIR=$run timeout 100 dbus-run-session -- timeout 90 mutter --headless --wayland \
        --no-x11 --virtual-monitor 1024x768 --wayland-display=wl-e2e >"$work/mutter.log" 2>&1 &
    wait_for 20 test -S "$run/wl-e2e" || fail "mutter did not start: $(cat "$work/mutter.log")"
    local wayland=(env -u DISPLAY XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY=wl-e2e)
    # Qt's Wayland client leaves allocations of its own behind when a signal ends the program
    # (under weston too), which this case is not about; a sanitizer's other checks stay on.
    out=$work/protocol launch "${wayland[@]}" WAYLAND_DEBUG=1 \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$program"
    wait_for 20 grep -q 'xdg_toplevel@[0-9]*\.set_title("Tolvane")' "$work/protocol" ||
        fail "no window on Wayland: $(tail -5 "$work/protocol")"
    "${wayland[@]}" XDG_CONFIG_HOME="$work" XDG_ACTIVATION_TOKEN="$token" "$program" >"$work/second" 2>&1 ||
        fail "the second start ended badly: $(cat "$work/second")"
    wait_for 30 grep -q "xdg_activation_v1@[0-9]*\.activate(\"$token\", wl_surface@" "$work/protocol" ||
        fail "no activation with the token: $(grep xdg_activation "$work/protocol")"
    kill -TERM $app
    out=$work/protocol wait_exit $app || fail "SIGTERM did not end the program"
}
