#!/usr/bin/env bash
# Renders a manual page as man does and fails on any groff warning (-ww) or on a missing
# section.
# Usage: man_check.sh PAGE [SECTION ...]
set -euo pipefail
page=$1
shift

warnings=$(
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null
    LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1
)
if [[ -n $warnings ]]; then
    printf '%s: warnings:\n%s\n' "$page" "$warnings"
    exit 1
fi

status=0
for section in "$@"; do
    grep -qx "\\.SH \"\\?$section\"\\?" "$page" || {
        echo "$page: no section $section"
        status=1
    }
done
exit $status
