#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only those that are missing.
# Further package names given as arguments are installed the same way.
set -euo pipefail

packages=(
    build-essential cmake pkgconf
    libgtest-dev googletest libbenchmark-dev
    qt6-base-dev
    fonts-liberation
    xvfb xauth xdotool faketime xclip imagemagick python3 python3-xlib
    desktop-file-utils appstream
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
