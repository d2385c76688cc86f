#!/usr/bin/env bash
# No #include climbs out of its folder with "../": the layers are include paths, and a path
# relative to the including file would walk past them. Prints each such include as file:line.
#   relative_includes.sh SOURCE_DIR [FOLDER...]   (default folders: src platform res tests)
set -euo pipefail
cd "$1"
shift
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(src platform res tests)
sources=(--include='*.cpp' --include='*.h' --include='*.c' --include='*.cc' --include='*.hpp'
    --include='*.inc' --include='*.in')

for folder in "${folders[@]}"; do
    [ -d "$folder" ] || { echo "no folder $folder in $PWD"; exit 1; }
done
files=$( (grep -rl "${sources[@]}" -e '' "${folders[@]}" || true) | wc -l)
[ "$files" -gt 0 ] || { echo "found no source file in ${folders[*]}"; exit 1; }
climbing=0
while IFS=: read -r file line text; do
    echo "$file:$line: the include climbs out of its folder: $text"
    climbing=1
done < <(grep -rnE "${sources[@]}" \
    '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]*\.\./' "${folders[@]}" || true)
[ $climbing = 0 ] && echo "relative includes: none in the $files source files of ${folders[*]}"
exit $climbing
