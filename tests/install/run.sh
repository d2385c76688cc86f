#!/usr/bin/env bash
# An installation into a home folder with `cmake --install`: the lower-case names beside the
# program and its manual, no files that only the Debian package needs, the program started
# through its link, and its removal: by the manifest alone, which leaves only folders, and by
# scripts/uninstall.sh, which leaves nothing of it and keeps what others put there; status 77
# when the program cannot be started here.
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
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null; then
    source "$(dirname "$0")/../support/xvfb.sh"
    leave_the_users_session
    start_xvfb || fail "no Xvfb could be started"
    xvfb=$xvfb_pid
    export DISPLAY=$xvfb_display
    # Nothing in the user's runtime folder either, nor in /tmp.
    mkdir -p "$work/config" "$work/tmp"
    (cd "$work" && exec env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" HOME="$home" XDG_CONFIG_HOME="$work/config" \
        PATH="$prefix/bin:$PATH" tolvane) >"$work/stdout" 2>&1 &
    app=$!
    main=$(visible_window Tolvane) || fail "started as tolvane, the program shows no window named Tolvane: $(cat "$work/stdout")"
    kill -TERM $app
    wait $app || fail "the program ended with status $?: $(cat "$work/stdout")"
    app=
    written=$(find "$work/config" -mindepth 1 -printf '%P ')
    [ "$written" = 'Tolvane.INI ' ] || fail "started as tolvane, it wrote ${written}in place of Tolvane.INI"
else
    skipped="no Xvfb, xdotool or ImageMagick's import to start the program through its link"
fi

install_home removal
xargs -d '\n' rm <"$work/removal.manifest" || fail "xargs rm failed"
left=$(find "$prefix" ! -type d -printf '%P\n')
[ -z "$left" ] || fail "files left: $left"

# The script, in a fresh home folder and in one where another program keeps a file in a folder
# the installation shares, whose path has a space; run after the manifest's removal, it still
# removes the folders.
top=$(cd "$(dirname "$0")/../.." && pwd)
for how in fresh shared after_xargs; do
    install_home "$how home"
    [ $how = shared ] && echo other >"$prefix/share/applications/other.desktop"
    cp "$work/$how home.manifest" "$build/install_manifest.txt"
    [ $how = after_xargs ] && xargs -d '\n' rm <"$build/install_manifest.txt"
    "$top/scripts/uninstall.sh" "$prefix" "$build" >/dev/null || fail "$how: uninstall.sh failed"
    case $how in
    shared)
        left=$(find "$prefix" -printf '%P\n' | sort | paste -sd' ')
        [ "$left" = " share share/applications share/applications/other.desktop" ] ||
            fail "$how: uninstall.sh left '$left', not the other program's file and its folders" ;;
    *) [ -e "$prefix" ] && fail "$how: uninstall.sh left $(find "$prefix" -printf '%P ')" ;;
    esac
    [ -d "$home" ] || fail "$how: uninstall.sh removed the home folder"
done
# A prefix other than the installation's is refused, and nothing is removed.
install_home elsewhere
cp "$work/elsewhere.manifest" "$build/install_manifest.txt"
"$top/scripts/uninstall.sh" "$work/other" "$build" >/dev/null 2>&1 && fail "uninstall.sh took a prefix the manifest is not in"
[ -x "$prefix/bin/Tolvane" ] || fail "uninstall.sh removed files from a prefix it was not given"
# A manifest that lists a path outside the prefix, last and without a newline as cmake writes
# its lines, spelled with "..", or through a link to a folder elsewhere, is refused, and nothing
# is removed.
install_home outside
echo precious >"$work/precious"
mkdir -p "$work/elsewhere_folder" && echo precious >"$work/elsewhere_folder/precious"
ln -s "$work/elsewhere_folder" "$prefix/share/linked"
for how in last_line dot_dot linked_folder; do
    case $how in
    last_line) { cat "$work/outside.manifest"; printf '\n%s' "$work/precious"; } ;;
    dot_dot) { printf '%s/../../precious\n' "$prefix"; cat "$work/outside.manifest"; } ;;
    linked_folder) { printf '%s/share/linked/precious\n' "$prefix"; cat "$work/outside.manifest"; } ;;
    esac >"$build/install_manifest.txt"
    "$top/scripts/uninstall.sh" "$prefix" "$build" >/dev/null 2>&1 &&
        fail "$how: uninstall.sh took a manifest that lists a path outside the prefix"
    [ -e "$work/precious" ] && [ -e "$work/elsewhere_folder/precious" ] ||
        fail "$how: uninstall.sh removed a file outside the prefix"
    [ -x "$prefix/bin/Tolvane" ] || fail "$how: uninstall.sh removed files though it refused"
done
if [ -n "$skipped" ]; then
    echo "skipped: $skipped"
    exit 77
fi
echo "install: ok"
