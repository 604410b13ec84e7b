#include "internal/float_formats.h"
#include "internal/wide_natural.h"

// The exact comparison of a decimal with a halfway point between two patterns, for the
// readings whose fast product lies too near one to tell the way to round.
namespace numtext::internal {

namespace {

// A halfway point (2m + 1) x 2^(q - 1) has at most 768 significant digits in binary64 and
// fewer in the narrower formats, so beyond 800 digits only whether some digit is not zero
// can matter: the digits kept and one more, 1 when such a digit exists, compare with every
// halfway point as the whole text does.
constexpr int kExactDigits = 800;

// The sides of the comparison, whatever the digits: with n <= 801 digits, k from -400 to 400
// and so p = k - n + 1 from -1200 to 400, and q from -1074 to 971, the digits' side is below
// max(10^(k+1) x 2^1075, 10^801 x 2^1075) < 2^3740 and the halfway point's below
// 2^54 x 5^1200 x 2^2170 < 2^5012: 157 limbs, and one more for the last doubling.
using Natural = WideNatural<160>;

} // namespace

int CompareWithHalfway(const char *first, const char *last, std::int64_t k, std::uint64_t m,
                       int q) noexcept {
    Natural D;
    std::int64_t n = 0;
    std::uint32_t chunk = 0, scale = 1;
    bool sticky = false;
    for (const char *p = first; p != last; ++p) {
        if (*p == '.')
            continue;
        const auto digit = static_cast<std::uint32_t>(*p - '0');
        if (n == kExactDigits) {
            sticky = sticky || digit != 0;
            continue;
        }
        chunk = chunk * 10 + digit;
        scale *= 10;
        ++n;
        if (scale == 1000000000) {
            D.MultiplyAdd(scale, chunk);
            chunk = 0;
            scale = 1;
        }
    }
    if (sticky) {
        chunk = chunk * 10 + 1;
        scale *= 10;
        ++n;
    }
    if (scale != 1)
        D.MultiplyAdd(scale, chunk);

    const std::int64_t p = k - n + 1;
    Natural H = Natural::Of(0, 2 * m + 1);
    // D x 5^p x 2^p against H x 2^(q - 1), each power on the side where it is positive.
    if (p >= 0)
        D.MultiplyByFives(static_cast<int>(p));
    else
        H.MultiplyByFives(static_cast<int>(-p));
    const std::int64_t twos = p - (q - 1);
    if (twos >= 0)
        D.ShiftLeft(static_cast<std::size_t>(twos));
    else
        H.ShiftLeft(static_cast<std::size_t>(-twos));
    return Compare(D, H);
}

} // namespace numtext::internal
