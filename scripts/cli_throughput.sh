#!/usr/bin/env bash
# Throughput and memory of quadra-cli --format json against the pipe's own speed.
#
# For 10,000,000 signed 64-bit integer lines and for 1,000,000 real number texts (--double),
# each round times three pipelines on the same machine, one right after the other:
#   quadra-cli --format json <input | cat >/dev/null     the program
#   cat output.jsonl | cat >/dev/null                    the ceiling: its own output, piped
#   wide_cat <output.jsonl | cat >/dev/null              the same into a 1 MiB pipe
# and prints lines per second of each and the ratios; then the ranges over the rounds. The
# peak resident memory of 100,000 and of 10,000,000 lines should be the same (the program
# streams). Last, lines per second of --extended --format json over random patterns.
#
# Usage: scripts/cli_throughput.sh [QUADRA_CLI [ROUNDS]]
# Without an argument it uses build-release/bin/quadra-cli and builds it first if missing.
# Needs about 4 GB of free space in $TMPDIR for the output of the 10,000,000 lines.
set -euo pipefail
cd "$(dirname "$0")/.."

cli=${1:-build-release/bin/quadra-cli}
rounds=${2:-5}
if [ ! -x "$cli" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target quadra-cli >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Decimal integers of 1 to 19 digits, either sign, from a fixed seed: the spread of lengths
# a real log of 64-bit values has. A 19-digit line starts with 1 to 8, so all are in range.
generate_integers() {
    awk -v count="$1" 'BEGIN {
        srand(20240611)
        for (i = 0; i < count; i++) {
            n = 1 + int(rand() * 19)
            line = (rand() < 0.5 ? "-" : "") (1 + int(rand() * (n == 19 ? 8 : 9)))
            for (j = 1; j < n; j += 6)
                line = line sprintf("%06d", int(rand() * 1e6))
            print substr(line, 1, n + (substr(line, 1, 1) == "-"))
        }
    }'
}

# Real number texts as people and programs write them: everyday values with two decimals,
# short texts of up to 15 significant digits with an exponent, and 17-digit round-trip texts
# over the whole range.
generate_reals() {
    awk -v count="$1" 'BEGIN {
        srand(20261215)
        for (i = 0; i < count; i++) {
            sign = rand() < 0.3 ? "-" : ""
            kind = rand()
            if (kind < 0.4)
                printf "%s%.2f\n", sign, rand() * 10 ^ int(rand() * 7)
            else if (kind < 0.7)
                printf "%s" sprintf("%%.%dg", 1 + int(rand() * 15)) "E%d\n", sign, 1 + rand() * 8,
                    int(rand() * 80) - 40
            else
                printf "%s%.16e\n", sign, (1 + rand() * 9) * 10 ^ (int(rand() * 600) - 300)
        }
    }'
}

generate_integers 100000 >"$work/int-100k.txt"
generate_integers 10000000 >"$work/int.txt"
generate_reals 1000000 >"$work/real.txt"

# Peak resident memory in KB of one run: GNU time when it is there, otherwise a few lines
# of C++ around wait4.
if /usr/bin/time -f %M true >/dev/null 2>&1; then
    max_rss() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
else
    cat >"$work/max_rss.cpp" <<'CPP'
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
int main(int, char **argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    std::fprintf(stderr, "%ld\n", usage.ru_maxrss);
}
CPP
    "${CXX:-g++}" -O1 -o "$work/max_rss" "$work/max_rss.cpp"
    max_rss() { "$work/max_rss" "$@" 2>&1 >/dev/null | tail -n 1; }
fi

# quadra-cli asks for a 1 MiB pipe on its standard output; cat keeps the usual 64 KiB. A
# second ceiling copies the output the same way quadra-cli writes it, in 256 KiB blocks
# into a pipe widened to 1 MiB, so that the pipe's own speed is also seen at equal size.
cat >"$work/wide_cat.cpp" <<'CPP'
#include <fcntl.h>
#include <unistd.h>
int main() {
    static char block[1 << 18];
    (void)fcntl(1, F_SETPIPE_SZ, 1 << 20);
    for (ssize_t got; (got = read(0, block, sizeof block)) > 0;)
        for (ssize_t done = 0, put; done < got; done += put)
            if ((put = write(1, block + done, static_cast<size_t>(got - done))) < 0)
                return 1;
}
CPP
"${CXX:-g++}" -O2 -o "$work/wide_cat" "$work/wide_cat.cpp"

TIMEFORMAT=%R

# One wall time in seconds for the pipeline given as arguments, on stdout.
wall() { { time "$@" >/dev/null 2>&1; } 2>&1; }
through_cli() { "$cli" "${@:2}" <"$1" | cat >/dev/null; }
through_cat() { cat "$1" | cat >/dev/null; }
through_wide_cat() { "$work/wide_cat" <"$1" | cat >/dev/null; }

# compare NAME INPUT OPTIONS...: the rounds of program and ceiling over one input.
compare() {
    local name=$1 input=$2
    shift 2
    local lines output="$work/out.jsonl"
    lines=$(wc -l <"$input")
    "$cli" "$@" <"$input" >"$output"
    echo "quadra-cli $* | cat, $name: $lines lines, $(wc -c <"$output") bytes of output"
    : >"$work/times"
    for round in $(seq "$rounds"); do
        local program ceiling wide
        program=$(wall through_cli "$input" "$@")
        ceiling=$(wall through_cat "$output")
        wide=$(wall through_wide_cat "$output")
        echo "$program $ceiling $wide" >>"$work/times"
        awk -v n="$lines" -v r="$round" '{
            printf "  round %d: %.2fM lines/s, ceiling %.2fM lines/s, ratio %.2f;" \
                " 1 MiB pipe ceiling %.2fM lines/s, ratio %.2f\n",
                r, n / $1 / 1e6, n / $2 / 1e6, $2 / $1, n / $3 / 1e6, $3 / $1
        }' <<<"$program $ceiling $wide"
    done
    # The ranges over the rounds, and the median ratios.
    awk -v n="$lines" '{ print n / $1, n / $2, $2 / $1, n / $3, $3 / $1 }' "$work/times" \
        >"$work/rates"
    column() { cut -d ' ' -f "$1" "$work/rates" | sort -g; }
    range() { column "$1" | sed -n '1p;$p' | paste -sd ' '; }
    median() { column "$1" | sed -n "$(((rounds + 1) / 2))p"; }
    read -r program_low program_high <<<"$(range 1)"
    read -r ceiling_low ceiling_high <<<"$(range 2)"
    read -r ratio_low ratio_high <<<"$(range 3)"
    read -r wide_low wide_high <<<"$(range 4)"
    read -r wide_ratio_low wide_ratio_high <<<"$(range 5)"
    awk -v a="$program_low" -v b="$program_high" -v c="$ceiling_low" -v d="$ceiling_high" \
        -v e="$ratio_low" -v f="$ratio_high" -v m="$(median 3)" \
        -v g="$wide_low" -v h="$wide_high" -v i="$wide_ratio_low" -v j="$wide_ratio_high" \
        -v k="$(median 5)" 'BEGIN {
        printf "  program %.2f-%.2fM lines/s, ceiling %.2f-%.2fM lines/s\n", a / 1e6, b / 1e6,
            c / 1e6, d / 1e6
        printf "  ratio %.2f-%.2f, median %.2f\n", e, f, m
        printf "  1 MiB pipe ceiling %.2f-%.2fM lines/s, ratio %.2f-%.2f, median %.2f\n",
            g / 1e6, h / 1e6, i, j, k
    }'
    rm -f "$output"
}

compare "10,000,000 integer lines" "$work/int.txt" --format json
compare "1,000,000 real texts" "$work/real.txt" --double --format json

echo "peak resident memory, --format json (stdin from a file, output to /dev/null)"
echo "     100,000 integer lines: $(max_rss "$cli" --format json <"$work/int-100k.txt") KB"
echo "  10,000,000 integer lines: $(max_rss "$cli" --format json <"$work/int.txt") KB"
echo "   1,000,000 real texts:    $(max_rss "$cli" --double --format json <"$work/real.txt") KB"

# The extended readings over random 64-bit patterns, "$" and sixteen hex digits a line: every
# exponent equally often, so the exact decimal texts run from a few digits to over a thousand.
awk -v count=1000000 'BEGIN {
    srand(20261215)
    for (i = 0; i < count; i++)
        printf "$%04X%04X%04X%04X\n", int(rand() * 65536), int(rand() * 65536),
            int(rand() * 65536), int(rand() * 65536)
}' >"$work/patterns.txt"
echo "quadra-cli --extended --format json, 1,000,000 random patterns to /dev/null"
for round in 1 2 3; do
    seconds=$(wall "$cli" --extended --format json <"$work/patterns.txt")
    awk -v r="$round" '{ printf "  round %d: %.0f lines/s\n", r, 1e6 / $1 }' <<<"$seconds"
done

# A fused multiply-add on every input, with its exceptions, exact result and error: the real
# texts above (whose 17-digit values over the whole range make exact texts of hundreds of
# digits) and everyday values with two decimals. User CPU time beside the wall time, as the
# machine may be shared.
awk -v count=1000000 'BEGIN {
    srand(7)
    for (i = 0; i < count; i++)
        printf "%.2f\n", (rand() - 0.3) * 10 ^ int(rand() * 7)
}' >"$work/everyday.txt"
for set in everyday real; do
    echo "quadra-cli --double --fop fma --with 3.7 --with2 0.1 --format json, 1,000,000 $set texts to /dev/null"
    for round in 1 2 3; do
        TIMEFORMAT="%R %U"
        read -r seconds user < <({ time "$cli" --double --fop fma --with 3.7 --with2 0.1 \
            --format json <"$work/$set.txt" >/dev/null; } 2>&1)
        awk -v r="$round" -v s="$seconds" -v u="$user" 'BEGIN {
            printf "  round %d: %.0f lines/s, %.0f lines per CPU second\n", r, 1e6 / s, 1e6 / u }'
    done
done
