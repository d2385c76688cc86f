#!/usr/bin/env bash
# Every package that a script, a test or the README asks scripts/setup.sh for is in the list
# that `scripts/setup.sh test` installs, so that the test command's one set-up serves every
# stage after it.   setup_lists.sh SOURCE_DIR
set -euo pipefail
cd "$1"
declare -A listed
while read -r p; do listed[$p]=1; done < <(scripts/setup.sh --list test)

lacking=0
asks=0
while IFS=: read -r file line text; do
    [[ $text =~ ^[[:space:]]*# ]] && continue # a comment asks for nothing
    # The words after setup.sh up to the end of the command: its kind, then package names.
    words=$(sed -E 's/.*setup\.sh"?((\s+[a-z0-9][a-z0-9.+-]*)*).*/\1/' <<<"$text")
    for word in $words; do
        case $word in run | test) continue ;; esac
        asks=$((asks + 1))
        [ -n "${listed[$word]:-}" ] && continue
        echo "$file:$line asks for $word, which 'scripts/setup.sh test' does not install"
        lacking=1
    done
done < <(grep -rn -E 'setup\.sh"?\s+[a-z]' --include='*.sh' --include='*.md' --include='*.py' \
    --include=run scripts tests bench tools .ci README.md 2>/dev/null | grep -v -e '^scripts/setup.sh:' -e '^tests/scripts/')
[ $asks -gt 0 ] || { echo "found no script that asks setup.sh for a package"; exit 1; }
[ $lacking = 0 ] && echo "setup lists: the $asks packages that scripts ask for are all in the test list"
exit $lacking
