#pragma once

#include <cstdint>

// The exact 64 x 64-bit product, for every layer that needs double-width integer arithmetic
// (the instructions' mul and imul, the exact sides of the float operations): the one place
// that picks the compiler's 128-bit integer where there is one.
namespace numtext {

struct Product128 {
    std::uint64_t hi, lo;
};

// The exact product a * b from four 32 x 32-bit partial products, for compilers without a
// 128-bit integer; always compiled so that the wide path can be checked against it.
constexpr Product128 MulFullPortable(std::uint64_t a, std::uint64_t b) noexcept {
    const std::uint64_t mask = 0xFFFFFFFF;
    const std::uint64_t ah = a >> 32, al = a & mask;
    const std::uint64_t bh = b >> 32, bl = b & mask;
    const std::uint64_t ll = al * bl;
    const std::uint64_t hl = ah * bl;
    const std::uint64_t lh = al * bh;
    // Column of bit 32: three 32-bit parts, below 3 * 2^32, no overflow.
    const std::uint64_t mid = (ll >> 32) + (hl & mask) + (lh & mask);
    return {ah * bh + (hl >> 32) + (lh >> 32) + (mid >> 32), (mid << 32) | (ll & mask)};
}

// The exact product a * b, by the 128-bit integer where there is one.
constexpr Product128 MulFull(std::uint64_t a, std::uint64_t b) noexcept {
#if defined(__SIZEOF_INT128__) && !defined(NUMTEXT_NO_INT128)
    __extension__ using u128 = unsigned __int128;
    const u128 p = static_cast<u128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    return MulFullPortable(a, b);
#endif
}

} // namespace numtext
