#!/usr/bin/env bash
# Runs the command given once this D-Bus session's accessibility bus answers: Qt looks for the
# bus once, at its start, so a program started before the launcher is ready stays unseen.
#   dbus-run-session -- with_atspi_bus.sh COMMAND...
/usr/libexec/at-spi-bus-launcher --launch-immediately &
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done
exec "$@"
