#!/usr/bin/env bash
# A manual page and its program's --help list the same options, and the page's title line carries the
# version the program tells, if it tells one:  man_page_test.sh PROGRAM PAGE.1
# --help lists each option on a line of its own, indented by two spaces; the page gives each one an
# entry of its own, a .TP tag whose next line sets the option in bold.
set -euo pipefail
program=${1:?usage: man_page_test.sh PROGRAM PAGE.1}
page=${2:?usage: man_page_test.sh PROGRAM PAGE.1}

from_help=$("$program" --help | sed -nE 's/^  (--[a-z][a-z-]*).*/\1/p' | sort -u)
from_page=$(sed -n '/^\.TP/{n;p}' "$page" | sed -nE 's/^\.BI? (\\-\\-[a-z\\-]*).*/\1/p' | sed 's/\\-/-/g' | sort -u)
if [[ -z $from_help ]]; then
    echo "FAIL: $program --help lists no option" >&2
    exit 1
fi
if [[ $from_help != "$from_page" ]]; then
    echo "FAIL: the options of $page differ from $program --help (< help, > page):" >&2
    diff <(printf '%s\n' "$from_help") <(printf '%s\n' "$from_page") >&2 || true
    exit 1
fi
# A program that tells its version has it in the page's title line.
if version=$("$program" --version 2>/dev/null) && ! grep -q "^\.TH .*\"$version\"" "$page"; then
    echo "FAIL: the title line of $page does not carry \"$version\"" >&2
    exit 1
fi
echo "$(wc -l <<<"$from_help") options agree: $(tr '\n' ' ' <<<"$from_help")"
