#!/usr/bin/env bash
# Makes docs/main-window.png and docs/about-box.png from the real build under a private Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run xvfb imagemagick xdotool python3
# The program alone, as scripts/run.sh builds it: the tests need more than this installs.
CMAKE_ARGS=-DTOLVANE_TESTS=OFF scripts/build.sh >/dev/null

work=$(mktemp -d)
xvfb=
app=
trap 'kill $app $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
source tests/support/xvfb.sh
start_xvfb 800x600x24 || { echo "no Xvfb could be started" >&2; exit 1; }
xvfb=$xvfb_pid
export DISPLAY=$xvfb_display XDG_CONFIG_HOME=$work

printf '[Merker]\nProgram=notify-send "Tolvane" "Guten Morgen"\nHour=7\nMinute=30\nStatus=1\n' \
    >"$work/Tolvane.INI"
build/src/Tolvane &
app=$!
main=$(xdotool search --sync --name '^Tolvane$' | head -1)
sleep 2 # let the clock show a time
import -window "$main" docs/main-window.png

# The about box through the system menu: Alt+Space, then its last item.
xdotool windowfocus --sync "$main" key alt+space
sleep 0.5
xdotool key Up Return
about=$(xdotool search --sync --name "^$(python3 tests/e2e/resource_text.py . IDD_ABOUTBOX)\$" | head -1)
sleep 0.5
import -window "$about" docs/about-box.png
xdotool windowfocus --sync "$about" key Escape
echo "wrote docs/main-window.png and docs/about-box.png"
