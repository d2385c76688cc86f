#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only those that are missing:
#   setup.sh run [PACKAGE...]    what building and running the program needs
#   setup.sh [test] [PACKAGE...] that and everything any test, benchmark or script here uses
#   setup.sh --list [run|test]   prints those packages, one a line, and installs nothing
# Every script that needs a package asks for it by name through this one; the test
# tests/scripts/setup_lists.sh checks that each name it asks for is in the test list.
set -euo pipefail

# Building, and what the program loads at run time: the X11 and Wayland platform plugins, the
# dialog font, and Qt's translations for its own texts.
run_packages=(build-essential cmake pkgconf qt6-base-dev libx11-dev libxcb1-dev qt6-svg-dev qt6-wayland
    fonts-liberation qt6-translations-l10n)
# The test suites, the end-to-end harness and its desktops (the window managers of GNOME, KDE
# and Xfce among them), the package test, the fuzz targets (clang with its sanitizer runtime),
# the screenshots and the benchmarks.
test_packages=(
    libgtest-dev googletest libbenchmark-dev
    xvfb xauth xdotool faketime xclip imagemagick python3 python3-xlib x11-utils
    openbox dbus-daemon at-spi2-core python3-pyatspi x11-session-utils x11-xserver-utils weston
    mutter kwin-x11 xfwm4
    desktop-file-utils appstream dpkg-dev lintian file
    clang libclang-rt-14-dev
    cron acl attr bindfs
)

list=false
[ "${1:-}" = --list ] && list=true && shift
kind=test
case ${1:-} in run | test) kind=$1 && shift ;; esac
packages=("${run_packages[@]}")
[ "$kind" = test ] && packages+=("${test_packages[@]}")
packages+=("$@")
if $list; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Installing them needs root, and sudo is not installed. Have root run this, then" >&2
        echo "run your command again as yourself:" >&2
        echo "  su -c '$(realpath "$0") $kind${*:+ $*}'" >&2
        exit 1
    fi
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
