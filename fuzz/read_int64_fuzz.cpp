// ReadInt64 on texts of any bytes and any length, against a plain restatement of its
// grammar; every accepted value must come back from the writers' texts.

#include "fuzz_check.h"
#include "numtext/int_text.h"
#include "support/literal_read_int64.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Int64Text's text, in both forms, and "$" with the sixteen hex digits read back to v.
void CheckWritersReadBack(std::int64_t v) {
    char buf[numtext::kInt64TextMax];
    const std::size_t n = numtext::Int64Text(v, buf);
    FUZZ_CHECK(n >= 1 && n <= numtext::kInt64TextMax);
    const std::string_view text(buf, n);
    FUZZ_CHECK(numtext::Int64Text(v) == text);
    FUZZ_CHECK(numtext::ReadInt64(text) == v);

    char hex[17] = {'$'};
    numtext::HexDigits16(static_cast<std::uint64_t>(v), hex + 1);
    FUZZ_CHECK(numtext::HexDigits(static_cast<std::uint64_t>(v), 16) ==
               std::string_view(hex + 1, 16));
    FUZZ_CHECK(numtext::ReadInt64(std::string_view(hex, 17)) == v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    // Two fallbacks tell a refusal from an accepted text that happens to equal one.
    constexpr std::int64_t kFallbackA = 0x5A5A5A5A5A5A5A5A;
    constexpr std::int64_t kFallbackB = -0x5A5A5A5A5A5A5A5A;
    const std::optional<std::int64_t> read = numtext::ReadInt64(text);
    FUZZ_CHECK(numtext::ReadInt64(text, kFallbackA) == read.value_or(kFallbackA));
    FUZZ_CHECK(numtext::ReadInt64(text, kFallbackB) == read.value_or(kFallbackB));
    FUZZ_CHECK(read == test_support::LiteralReadInt64(text));

    if (read)
        CheckWritersReadBack(*read);
    // The first eight bytes as a value reach every integer, not only those a text names.
    if (size >= 8) {
        std::int64_t v;
        std::memcpy(&v, data, 8);
        CheckWritersReadBack(v);
    }
    return 0;
}
