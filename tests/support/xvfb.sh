# A private X display for the tests, the benchmarks and the screenshots. Sourced; then
#   start_xvfb [SCREEN]   (default 1024x768x24)
# sets xvfb_pid and xvfb_display (":N"), or is false when no server came up within 10 s.
# Xvfb picks a free display itself and tells which, so runs side by side never share one.
# Without -noreset it resets whenever its last client leaves and refuses a program connecting
# just then.
start_xvfb() {
    local told n=
    told=$(mktemp) || return 1
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp -noreset 3>"$told" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        # read is false until the line is whole.
        if read -r n <"$told" && [ -n "$n" ]; then
            rm -f "$told"
            xvfb_display=:$n
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$told"
    return 1
}

# Whether window $1 shows more than one colour: the program has drawn it, so its event loop
# has run since the window appeared and takes input.
drawn() {
    local colours
    colours=$(import -window "$1" -format %k info: 2>/dev/null) && [ "${colours:-0}" -gt 1 ]
}

# The id of the first visible window named exactly $1 on this display, once drawn, waiting up
# to 60 s for it; false when none came.
visible_window() {
    local id
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) || true
        [ -n "$id" ] && drawn "$id" && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# What the user's own desktop session hands on, which would lead a program started for the
# private display back to that session: its Wayland compositor (also the default socket in the
# runtime folder, where the session type points Qt), its session and accessibility buses, its
# session manager (which lists and restores its clients) and ICE authority file, its X
# authority file, a platform chosen for it, and a terminal shell's history file. Unset, as on a
# machine with nobody logged in; a case that needs one of them makes its own.
leave_the_users_session() {
    unset WAYLAND_DISPLAY WAYLAND_SOCKET XDG_SESSION_TYPE QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS \
        AT_SPI_BUS_ADDRESS SESSION_MANAGER ICEAUTHORITY XAUTHORITY HISTFILE
}
