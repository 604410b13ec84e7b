#!/usr/bin/env bash
# Checks that quadra-cli's --help, its manual page and its bash completion offer the same
# options, and that the completion offers the values of --format. The option names are read
# from each source the same way whatever they are, so a new option needs no change here.
# Usage: options_check.sh CLI MANPAGE COMPLETION
set -euo pipefail
cli=$1 page=$2 completion=$3

# Option lines of the help look like "  -h, --help   text" or "  --add INTEGER   text".
help_options() {
    "$cli" --help | sed -n 's/^  \(-.*\)$/\1/p' | sed 's/  .*//; s/, /\n/g' |
        awk '{ print $1 }' | sort -u
}

# In the OPTIONS section each option is the tag line after .TP, such as
# ".BR \-h \", \" \-\-help" or ".BI \-\-add \" INTEGER\"".
man_options() {
    awk '/^\.SH / { section = $0 } section == ".SH OPTIONS" && previous == ".TP" { print }
         { previous = $0 }' "$page" |
        sed 's/\\-/-/g; s/\\f[BIRP]//g; s/^\.[A-Z]* //; s/"//g' | tr ' ,|' '\n\n\n' |
        grep -E '^--?([A-Za-z][A-Za-z0-9-]*)?$' | sort -u
}

# What the completion offers after WORDS..., the last word being the one completed.
complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _quadra_cli
             printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completion" "$cli" "$@"
}

status=0
expect_same() {
    if [[ $2 != "$3" ]]; then
        printf '%s\n--- %s\n%s\n--- %s\n%s\n' "$1" "$4" "$2" "$5" "$3"
        status=1
    fi
}

from_help=$(help_options)
[[ -n $from_help ]] || { echo "no option read from --help"; exit 1; }
expect_same "--help and the manual page list different options" \
    "$from_help" "$(man_options)" "--help" "$page"
expect_same "the completion offers other options than --help" \
    "$(grep -e '^--' <<<"$from_help")" "$(complete_words --)" "--help" "completion of --"
expect_same "the values of --format" "$(printf 'json\ntext')" \
    "$(complete_words --format '')" "expected" "completion"
expect_same "the values of --format=j" "json" "$(complete_words --format = j)" "expected" \
    "completion"
expect_same "the value of --add is free" "" "$(complete_words --add '')" "expected" \
    "completion"
# The instructions as quadra-cli's refusal of an unknown one lists them, from its table.
expect_same "the instructions of --op" \
    "$("$cli" --op '?' 2>&1 </dev/null | sed -n 's/.* is not one of //p' | tr ' ' '\n' | sort)" \
    "$(complete_words --op '')" "expected" "completion"
expect_same "the instructions of --op=s" "$(printf '%s\n' sar sbb shl shr sub | sort)" \
    "$(complete_words --op = s)" "expected" "completion"
expect_same "the values of --width" "$(printf '%s\n' 8 16 32 64 | sort)" \
    "$(complete_words --width '')" "expected" "completion"
exit $status
