#pragma once

// The integer reader's inline part: ReadInt64's optional form in int_text.h takes the usual
// short entry here without a call.

#include "arithmetic.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace numtext::internal {

// The usual short entry, one to four digits after an optional "-", read without a call.
// Returns false for any other text, which the full reader then takes; such a text reads
// the same there, leading zeros included.
inline bool ReadShortDecimal(std::string_view text, std::int64_t &value) noexcept {
    const char *p = text.data();
    const std::size_t size = text.size();
    if (size - 1 >= 5) // empty or longer than "-9999"
        return false;
    const bool negative = *p == '-';
    if (size == std::size_t{negative})
        return false;
    std::int64_t m = 0;
    if (size - negative == 4) {
        // Four digits, the most common length, in one load behind four "0" lanes.
        const std::uint64_t lanes = (kZeroDigitLanes >> 32) | LoadBytes(p + negative, 4) << 32;
        if (!AreEightDigits(lanes))
            return false;
        m = static_cast<std::int64_t>(EightDigitsValue(lanes));
    } else {
        for (std::size_t i = negative; i != size; ++i) {
            const unsigned d = static_cast<unsigned char>(p[i]) - unsigned{'0'};
            if (d > 9)
                return false;
            m = m * 10 + static_cast<std::int64_t>(d);
        }
    }
    value = negative ? -m : m;
    return true;
}

} // namespace numtext::internal
