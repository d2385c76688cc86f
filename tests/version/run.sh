#!/usr/bin/env bash
# Every file that names the version outside the program names the build's project version:
# the history files' newest entries, which keep a literal, and what the build makes from it.
# The program's version block and about box are checked by the window tests' Resources cases.
#   run.sh VERSION SOURCE_DIR BUILD_DIR
set -euo pipefail
version=$1
source_dir=$2
build_dir=$3

# what it is | the file | how to read it | the sed script that prints the version it names
cases=(
    "the manual's title line|$build_dir/data/doc/Tolvane.1.gz|zcat|s/^\.TH TOLVANE 1 [^ ]* \"Tolvane \([^\"]*\)\".*/\1/p"
    "the changelog's top entry|$source_dir/data/doc/changelog|head -1|s/^tolvane (\([^)]*\)) .*/\1/p"
    "the metainfo's newest release|$source_dir/data/io.github.tolvane.Tolvane.metainfo.xml|cat|/<release /{s/.*<release version=\"\([^\"]*\)\".*/\1/p;q}"
    "the package's version|$build_dir/CPackConfig.cmake|cat|s/^set(CPACK_PACKAGE_VERSION \"\(.*\)\")$/\1/p"
    "the README's package file|$source_dir/README.md|cat|s/.*tolvane_\([^_]*\)_amd64\.deb.*/\1/p"
)

failed=0
for entry in "${cases[@]}"; do
    IFS='|' read -r what file reader script <<<"$entry"
    named=$($reader "$file" | sed -n "$script")
    if [ -z "$named" ]; then
        echo "FAIL: $what names no version ($file)"
        failed=1
    fi
    while read -r each; do
        [ -z "$each" ] || [ "$each" = "$version" ] && continue
        echo "FAIL: $what names $each, the build $version ($file)"
        failed=1
    done <<<"$named"
done
[ $failed = 0 ] && echo "version: ${#cases[@]} files name $version"
exit $failed
