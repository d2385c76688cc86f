#!/usr/bin/env bash
# An installation into a home folder with `cmake --install`: the lower-case names beside the
# program and its manual, no files that only the Debian package needs, the program started
# through its link, and its removal by the manifest, which must leave no folder behind but
# those a desktop has anyway; status 77 when the program cannot be started here.
#   run.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
xvfb=
app=
# The build's own manifest is the user's record of a real installation: it comes back as it was.
manifest=$build/install_manifest.txt
[ -e "$manifest" ] && cp -p "$manifest" "$work/kept.manifest"
trap 'kill $app $xvfb 2>/dev/null || true
      if [ -e "$work/kept.manifest" ]; then cp -p "$work/kept.manifest" "$manifest"; else rm -f "$manifest"; fi
      rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Folders a desktop has in a home folder anyway, which a removal may leave empty.
standard=(
    bin
    share/applications
    share/metainfo
    share/man/man1
    share/doc
    share/icons/hicolor/16x16/apps
    share/icons/hicolor/22x22/apps
    share/icons/hicolor/24x24/apps
    share/icons/hicolor/32x32/apps
    share/icons/hicolor/48x48/apps
    share/icons/hicolor/64x64/apps
    share/icons/hicolor/128x128/apps
    share/icons/hicolor/256x256/apps
    share/icons/hicolor/scalable/apps
)
# Files only the Debian package carries.
packaging=(share/doc/tolvane)

# Installs into a fresh home folder $home; $prefix is its ~/.local.
install_home() {
    home=$work/$1
    prefix=$home/.local
    mkdir -p "$home"
    HOME=$home cmake --install "$build" --prefix "$prefix" >/dev/null || fail "install failed"
    cp "$build/install_manifest.txt" "$work/$1.manifest"
}

install_home names
# Relative links in the same folder, so that they survive a move of the installation.
for link in bin/tolvane:Tolvane share/man/man1/tolvane.1.gz:Tolvane.1.gz; do
    [ -L "$prefix/${link%%:*}" ] || fail "${link%%:*} is not a link"
    [ "$(readlink "$prefix/${link%%:*}")" = "${link#*:}" ] ||
        fail "${link%%:*} points to $(readlink "$prefix/${link%%:*}"), not ${link#*:}"
done
if [ ! -x "$prefix/bin/Tolvane" ] || [ -L "$prefix/bin/Tolvane" ]; then
    fail "bin/Tolvane is not the program"
fi
for name in Tolvane tolvane; do
    zcat "$prefix/share/man/man1/$name.1.gz" | grep -q '^\.TH TOLVANE 1 ' || fail "no manual page $name.1.gz"
    if command -v man >/dev/null; then
        MANPATH=$prefix/share/man man --match-case -w "$name" >/dev/null || fail "man $name finds no page"
    fi
done
for path in "${packaging[@]}"; do
    [ -e "$prefix/$path" ] && fail "$path is installed into a home folder"
done
# What the manifest does not list, no removal that reads it can find.
diff <(sort "$work/names.manifest") <(find "$prefix" ! -type d | sort) >&2 ||
    fail "the manifest does not list exactly what is installed"

# Started through the link, the program is still Tolvane: its caption and its settings file.
skipped=
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    source "$(dirname "$0")/../support/xvfb.sh"
    start_xvfb || fail "no Xvfb could be started"
    xvfb=$xvfb_pid
    export DISPLAY=$xvfb_display
    mkdir -p "$work/config"
    (cd "$work" && exec env HOME="$home" XDG_CONFIG_HOME="$work/config" PATH="$prefix/bin:$PATH" \
        tolvane) >"$work/stdout" 2>&1 &
    app=$!
    main=$(visible_window Tolvane) || fail "started as tolvane, the program shows no window named Tolvane: $(cat "$work/stdout")"
    sleep 0.7
    kill -TERM $app
    wait $app || fail "the program ended with status $?: $(cat "$work/stdout")"
    app=
    written=$(find "$work/config" -mindepth 1 -printf '%P ')
    [ "$written" = 'Tolvane.INI ' ] || fail "started as tolvane, it wrote ${written}in place of Tolvane.INI"
else
    skipped="no Xvfb or xdotool to start the program through its link"
fi

install_home removal
xargs -d '\n' rm <"$work/removal.manifest" || fail "xargs rm failed"
left=$(find "$prefix" ! -type d -printf '%P\n')
[ -z "$left" ] || fail "files left: $left"
while read -r folder; do
    printf '%s\n' "${standard[@]}" | grep -qxF "$folder" || fail "the removal leaves the folder $folder"
done < <(find "$prefix" -mindepth 1 -type d -empty -printf '%P\n')
if [ -n "$skipped" ]; then
    echo "skipped: $skipped"
    exit 77
fi
echo "install: ok"
