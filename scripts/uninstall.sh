#!/usr/bin/env bash
# Removes an installation made with `cmake --install BUILD --prefix PREFIX`: every file that
# BUILD/install_manifest.txt lists, then each folder that this leaves empty, up to PREFIX
# itself; a folder that holds anything else stays, and so does everything above PREFIX.
#   uninstall.sh PREFIX [BUILD]   (BUILD defaults to build)
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 PREFIX [BUILD]" >&2; exit 2; }
prefix=$(realpath -ms "$1")
real_prefix=$(realpath -m "$1")
manifest=${2:-build}/install_manifest.txt
[ -f "$manifest" ] || { echo "$0: no $manifest" >&2; exit 1; }
# One path a line, so that a prefix with spaces is fine, the last one without its newline as
# cmake writes it; each taken with its ".." undone, and none outside the prefix is touched, not
# even through a link to a folder elsewhere.
paths=()
while IFS= read -r path || [ -n "$path" ]; do
    [ -n "$path" ] || continue
    normal=$(realpath -ms -- "$path")
    folder=$(realpath -m -- "${normal%/*}")/
    if [[ $normal != "$prefix"/* || $folder != "$real_prefix"/* ]]; then
        echo "$0: $manifest lists $path, which is not in $prefix" >&2
        exit 1
    fi
    paths+=("$normal")
done <"$manifest"
[ ${#paths[@]} = 0 ] && exit 0
rm -fv -- "${paths[@]}"
printf '%s\n' "${paths[@]%/*}" | sort -u | while IFS= read -r folder; do
    while [ "$folder" != "${prefix%/*}" ] && rmdir "$folder" 2>/dev/null; do
        echo "removed folder '$folder'"
        folder=${folder%/*}
    done
done
