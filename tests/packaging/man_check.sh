#!/usr/bin/env bash
# Renders a manual page as man does and fails on any groff warning (-ww), on a missing
# section, or on an example that runs into the text after it (no paragraph break after .in).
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
# An indented example closes with ".EE" and ".in"; what follows must start a paragraph.
if run_on=$(awk 'prev == ".in" && $0 !~ /^\.(PP|SH|SS|TP|IP|P|LP)/ { print FILENAME ":" NR ": " $0 }
                 { prev = $0 }' "$page") && [[ -n $run_on ]]; then
    printf 'an example runs into the next paragraph at\n%s\n' "$run_on"
    status=1
fi
exit $status
