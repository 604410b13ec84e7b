#!/usr/bin/env python3
"""Derives the power-of-ten tables in numtext/powers.cpp with exact integer arithmetic.

Each entry is the normalised 64-bit significand f and binary exponent e of 10^K:
f = round-to-nearest(10^K * 2^-e), with e the one exponent that puts f in [2^63, 2^64).
Python integers are unbounded, so 10^K * 2^-e is formed exactly as a fraction and
rounded once; the script asserts that no entry falls on a tie.

Run: python3 tools/gen_power_tables.py   (prints the C++ initialisers)
"""


def ext_float(k):
    num, den = (10**k, 1) if k >= 0 else (1, 10**-k)
    # Pick e so that 2^63 <= num / den * 2^-e < 2^64.
    e = num.bit_length() - den.bit_length() - 64
    while True:
        n, d = (num, den << e) if e >= 0 else (num << -e, den)
        if n < (d << 63):
            e -= 1
        elif n >= (d << 64):
            e += 1
        else:
            break
    q, r = divmod(n, d)
    assert 2 * r != d, f"tie at 10^{k}"
    if 2 * r > d:
        q += 1
    assert (1 << 63) <= q < (1 << 64), f"10^{k} rounds out of range"
    return q, e


def main():
    print("// CachedPower grid: 10^K for K = -450 + 18 i, i = 0 .. 49")
    for i in range(50):
        k = -450 + 18 * i
        f, e = ext_float(k)
        print(f"    {{0x{f:016X}, {e}}}, // {i:2d}: 10^{k}")
    print("// SmallPower: 10^-d for d = 0 .. 17")
    for d in range(18):
        f, e = ext_float(-d)
        print(f"    {{0x{f:016X}, {e}}}, // 10^-{d}")


if __name__ == "__main__":
    main()
