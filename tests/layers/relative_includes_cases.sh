#!/usr/bin/env bash
# relative_includes.sh flags an include that climbs with "../", however it is spelt, at its file
# and line, and nothing else.   relative_includes_cases.sh
set -euo pipefail
check=$(dirname "$0")/relative_includes.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# expected outcome | file | second line of the file
cases=(
    'flagged|src/core/Scheduler.cpp|#include "../../res/Resource.h"'
    'flagged|src/TolvaneDlg.h|#include <../res/Resource.h>'
    'flagged|platform/ui/CWnd.cpp|  #  include "core/../../src/TolvaneDlg.h"'
    'flagged|res/Icon.cpp|#include "./../platform/ui/CWnd.h"'
    'flagged|tests/ui/Probe.c|#include"../x.h"'
    'flagged|platform/base/Tables.inc|#include "..//platform/ui/CDialog.h"'
    'clean|src/core/Scheduler.cpp|#include "core/Scheduler.h"'
    'clean|src/TolvaneDlg.cpp|#include "TolvaneDlg.h"'
    'clean|res/Icon.cpp|#include "res/name..with.dots.h"'
    'clean|src/Tolvane.cpp|// #include "../res/Resource.h" would climb'
    'clean|platform/base/Notes.txt|#include "../res/Resource.h"'
    'clean|tests/ui/Probe.cpp|#include <vector>'
)
failed=0
for entry in "${cases[@]}"; do
    IFS='|' read -r expect file text <<<"$entry"
    tree=$scratch/tree
    rm -rf "$tree"
    mkdir -p "$tree/$(dirname "$file")" "$tree"/{src,platform,res,tests}
    printf '// first line\n%s\n' "$text" >"$tree/$file"
    # A source file without a climbing include, so the check never finds nothing to read.
    printf '#include "Tolvane.h"\n' >"$tree/src/Main.cpp"
    status=0
    output=$("$check" "$tree" 2>&1) || status=$?
    if [ "$expect" = flagged ]; then
        if [ $status = 0 ] || ! grep -qF "$file:2: " <<<"$output"; then
            echo "not flagged at $file:2: $text"
            echo "$output"
            failed=1
        fi
    elif [ $status != 0 ]; then
        echo "flagged, though it does not climb: $text"
        echo "$output"
        failed=1
    fi
done
# A tree with nothing to read is a mistake, not a pass.
rm -rf "$scratch/tree" && mkdir -p "$scratch/tree"/{src,platform,res,tests}
if "$check" "$scratch/tree" >/dev/null 2>&1; then
    echo "passed a tree without source files"
    failed=1
fi
[ $failed = 0 ] && echo "relative include cases: all ${#cases[@]} as expected"
exit $failed
