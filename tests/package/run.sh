#!/usr/bin/env bash
# The Debian package: built with CPack from a Release build, checked with lintian, installed
# with apt-get, started from /usr/bin under a private Xvfb, and removed again, leaving
# nothing of it but the user's settings file; status 77 when it cannot run here.
#   run.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: installing a package needs root"
    exit 77
fi
if dpkg-query -W -f='${Status}' tolvane 2>/dev/null | grep -q 'install ok installed'; then
    echo "skipped: tolvane is installed on this machine already"
    exit 77
fi
work=$(mktemp -d)
xvfb=
app=
installed=
trap 'kill $app $xvfb 2>/dev/null || true; [ -z "$installed" ] || apt-get remove -y -qq tolvane >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$source_dir" -B "$work/release" -DCMAKE_BUILD_TYPE=Release -DTOLVANE_TESTS=OFF >/dev/null
cmake --build "$work/release" -j"$(nproc)" >/dev/null
(cd "$work/release" && cpack -G DEB >/dev/null)
deb=$(ls "$work"/release/tolvane_*_*.deb)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/release/CMakeCache.txt")
[ -n "$version" ] || fail "the release build names no version"
[ "$(basename "$deb")" = "tolvane_${version}_$(dpkg --print-architecture).deb" ] || fail "named $deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb is not version $version"

dpkg-deb --fsys-tarfile "$deb" | tar -x -O ./usr/bin/Tolvane >"$work/Tolvane"
file "$work/Tolvane" | grep -q ', stripped' || fail "the binary is not stripped"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 qt6-qpa-plugins qt6-wayland fonts-liberation; do
    grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# The lower-case names as relative links, and the files only the package carries.
contents=$(dpkg-deb -c "$deb" | sed -E 's/^([^ ]+ +){5}//')
for entry in './usr/bin/tolvane -> Tolvane' './usr/share/man/man1/tolvane.1.gz -> Tolvane.1.gz' \
    ./usr/share/doc/tolvane/copyright ./usr/share/doc/tolvane/changelog.gz; do
    grep -qxF "$entry" <<<"$contents" || fail "the package lacks $entry"
done
# Everything lintian can say, pedantic and informational tags too, is for the package to fix.
lintian -I -E --pedantic --no-tag-display-limit "$deb" >"$work/lintian" 2>&1 || true
grep '^[EWIPX]:' "$work/lintian" && fail "lintian reports tags"

# A run in another clone on this machine installs the same package: the runs take turns, and
# one that finds the package there after its turn came leaves it to its owner.
exec 9>/run/tolvane-package-test.lock
flock -w 900 9 || fail "another run held the package test for 15 minutes"
if dpkg-query -W -f='${Status}' tolvane 2>/dev/null | grep -q 'install ok installed'; then
    echo "skipped: tolvane is installed on this machine already"
    exit 77
fi
installed=yes
apt-get install -y -qq "$deb" >/dev/null || fail "apt-get install failed"
dpkg -L tolvane | sort >"$work/files"
[ -x /usr/bin/Tolvane ] || fail "no /usr/bin/Tolvane"
for section in 'EXIT STATUS' ENVIRONMENT FILES 'SEE ALSO'; do
    zcat /usr/share/man/man1/Tolvane.1.gz | grep -qx "\.SH $section" || fail "the manual has no $section"
done
grep -qx 'TryExec=Tolvane' /usr/share/applications/io.github.tolvane.Tolvane.desktop ||
    fail "the desktop entry has no TryExec"

source "$(dirname "$0")/../support/xvfb.sh"
leave_the_users_session
start_xvfb 9>&- || fail "no Xvfb could be started"
xvfb=$xvfb_pid
export DISPLAY=$xvfb_display
# A home, temporary folder and settings of its own, and no runtime folder: nothing of the user's.
mkdir -p "$work/config" "$work/home" "$work/tmp"
env -u XDG_RUNTIME_DIR HOME="$work/home" TMPDIR="$work/tmp" XDG_CONFIG_HOME="$work/config" \
    /usr/bin/Tolvane >"$work/stdout" 2>&1 9>&- &
app=$!
main=$(visible_window Tolvane) || fail "the installed program shows no window: $(cat "$work/stdout")"
xdotool windowfocus --sync "$main" key Escape
wait $app || fail "the program ended with status $?"
app=
[ -f "$work/config/Tolvane.INI" ] || fail "no settings were written"

apt-get remove -y -qq tolvane >/dev/null || fail "apt-get remove failed"
while read -r path; do
    [ -d "$path" ] && continue # folders shared with other packages stay
    [ -e "$path" ] && fail "$path is left after removal"
done <"$work/files"
[ -f "$work/config/Tolvane.INI" ] || fail "the removal took the user's settings"
echo "package: ok ($(basename "$deb"))"
