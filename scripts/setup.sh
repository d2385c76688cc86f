#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only those that are missing:
#   setup.sh run [PACKAGE...]    what building and running the program needs
#   setup.sh [test] [PACKAGE...] that and everything the tests and benchmarks need
set -euo pipefail

# Building, and what the program loads at run time: the X11 and Wayland platform plugins, the
# dialog font, and Qt's translations for its own texts.
packages=(build-essential cmake pkgconf qt6-base-dev qt6-svg-dev qt6-wayland fonts-liberation
    qt6-translations-l10n)
kind=test
case ${1:-} in run | test) kind=$1 && shift ;; esac
if [ "$kind" = test ]; then
    packages+=(
        libgtest-dev googletest libbenchmark-dev
        xvfb xauth xdotool faketime xclip imagemagick python3 python3-xlib x11-utils
        openbox dbus-daemon at-spi2-core python3-pyatspi x11-session-utils x11-xserver-utils weston
        desktop-file-utils appstream dpkg-dev lintian file
    )
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Installing them needs root, and sudo is not installed. Either run this again as" >&2
        echo "root (su -c '$0 $kind'), or have root install them: apt-get install ${missing[*]}" >&2
        exit 1
    fi
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
