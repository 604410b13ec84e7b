#!/usr/bin/env bash
# Throughput and memory of quadra-cli over generated signed 64-bit integer lines:
# lines per second through --format json, and the peak resident memory for 100,000 and for
# 1,000,000 lines, which should be the same (the program streams); then lines per second
# through --extended --format json over random patterns.
#
# Usage: scripts/cli_throughput.sh [QUADRA_CLI]
# Without an argument it uses build-release/bin/quadra-cli and builds it first if missing.
set -euo pipefail
cd "$(dirname "$0")/.."

cli=${1:-build-release/bin/quadra-cli}
if [ ! -x "$cli" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target quadra-cli >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Decimal integers of 1 to 19 digits, either sign, from a fixed seed: the spread of lengths
# a real log of 64-bit values has. A 19-digit line starts with 1 to 8, so all are in range.
generate() {
    awk -v count="$1" 'BEGIN {
        srand(20240611)
        for (i = 0; i < count; i++) {
            n = 1 + int(rand() * 19)
            line = (rand() < 0.5 ? "-" : "") (1 + int(rand() * (n == 19 ? 8 : 9)))
            for (j = 1; j < n; j++)
                line = line int(rand() * 10)
            print line
        }
    }'
}
generate 100000 >"$work/100k.txt"
generate 1000000 >"$work/1m.txt"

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

# Wall time is what a pipeline waits; CPU time (user + system) stays meaningful when other
# work shares the cores. Each run of a million lines adds a line "wall user system" to times.
summarize() {
    awk '{
        cpu = $2 + $3
        printf "  run %d: %.3f s wall, %.3f s CPU\n", NR, $1, cpu
        if (NR == 1 || $1 < wall) wall = $1
        if (NR == 1 || cpu < best_cpu) best_cpu = cpu
    } END {
        printf "  best: %.0f lines/s by wall time, %.0f lines/s by CPU time\n", 1e6 / wall, 1e6 / best_cpu
    }' "$work/times"
}
echo "quadra-cli --format json, 1,000,000 integer lines ($(wc -c <"$work/1m.txt") bytes) to /dev/null"
TIMEFORMAT='%R %U %S'
for _ in 1 2 3 4 5; do
    { time "$cli" --format json <"$work/1m.txt" >/dev/null; } 2>>"$work/times"
done
summarize

echo "peak resident memory, --format json (stdin from a file, output to /dev/null)"
rss_100k=$(max_rss "$cli" --format json <"$work/100k.txt")
rss_1m=$(max_rss "$cli" --format json <"$work/1m.txt")
echo "    100,000 lines: ${rss_100k} KB"
echo "  1,000,000 lines: ${rss_1m} KB"

# The extended readings over random 64-bit patterns, "$" and sixteen hex digits a line: every
# exponent equally often, so the exact decimal texts run from a few digits to over a thousand.
awk -v count=1000000 'BEGIN {
    srand(20261215)
    for (i = 0; i < count; i++)
        printf "$%04X%04X%04X%04X\n", int(rand() * 65536), int(rand() * 65536),
            int(rand() * 65536), int(rand() * 65536)
}' >"$work/patterns.txt"
echo "quadra-cli --extended --format json, 1,000,000 random patterns to /dev/null"
: >"$work/times"
for _ in 1 2 3; do
    { time "$cli" --extended --format json <"$work/patterns.txt" >/dev/null; } 2>>"$work/times"
done
summarize
