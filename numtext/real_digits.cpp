#include "internal/real_digits.h"

#include "detail/arithmetic.h"
#include "internal/digit_words.h"

#include <cstddef>
#include <type_traits>

namespace numtext::internal {

// The digits fill bytes 0 to 14 and the exponent follows the padding byte 15.
static_assert(std::is_trivially_copyable_v<DecimalDigits> && offsetof(DecimalDigits, k) >= 16);

DecimalDigits RealDigits(std::uint64_t bits) noexcept {
    const DigitWords words = RealDigitWords(bits);
    DecimalDigits result;
    auto *raw = reinterpret_cast<unsigned char *>(&result);
    StoreBytes(words.lo, raw);
    StoreBytes(words.hi, raw + 8);
    result.k = static_cast<std::int16_t>(words.k);
    return result;
}

} // namespace numtext::internal
