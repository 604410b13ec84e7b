#include "internal/reading_text.h"
#include "internal/string_form.h"
#include "readings.h"

namespace numtext {

namespace {

// Digits of bits in base 2^shift, written backwards from the end of a scratch buffer and
// then moved to the front of out.
template <int Shift, std::size_t Max>
std::size_t PowerOfTwoDigits(std::uint64_t bits, char *out) noexcept {
    char digits[Max];
    std::size_t start = Max;
    do {
        digits[--start] = static_cast<char>('0' + (bits & ((1u << Shift) - 1)));
        bits >>= Shift;
    } while (bits != 0);
    std::memcpy(out, digits + start, Max - start);
    return Max - start;
}

} // namespace

std::size_t UnsignedText(std::uint64_t bits, char *out) noexcept {
    char digits[kUnsignedTextMax];
    std::size_t start = kUnsignedTextMax;
    do {
        digits[--start] = static_cast<char>('0' + bits % 10);
        bits /= 10;
    } while (bits != 0);
    std::memcpy(out, digits + start, kUnsignedTextMax - start);
    return kUnsignedTextMax - start;
}

std::string UnsignedText(std::uint64_t bits) {
    return internal::StringForm<kUnsignedTextMax>(
        [bits](char *out) { return UnsignedText(bits, out); });
}

std::size_t OctalText(std::uint64_t bits, char *out) noexcept {
    return PowerOfTwoDigits<3, kOctalTextMax>(bits, out);
}

std::string OctalText(std::uint64_t bits) {
    return internal::StringForm<kOctalTextMax>([bits](char *out) { return OctalText(bits, out); });
}

} // namespace numtext
