// The conversions engine on any pattern (the first eight bytes): every integer cell against the
// plain reference of tests/support, and one narrowing and one integer-to-float result, picked
// by the ninth byte (the reference's exact rationals are slow); what must hold between them:
// a narrowed result that raised nothing is the value itself, and where the value fits every
// row that gives one gives the same.

#include "fuzz_check.h"
#include "machine/conversions.h"
#include "support/conversions_reference.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using namespace conversions_reference;

void CheckPattern(std::uint64_t pattern, unsigned pick) {
    const machine::Conversions all = machine::ConvertAll(pattern);
    const double x = std::bit_cast<double>(pattern);
    for (int type = 0; type < machine::kIntTypeCount; ++type) {
        const auto t = static_cast<IntType>(type);
        const unsigned exceptions = all.integerExceptions[static_cast<std::size_t>(type)];
        FUZZ_CHECK(exceptions == RefIntegerExceptions(t, x));
        for (int rule = 0; rule < machine::kIntRuleCount; ++rule) {
            const IntOutcome cell =
                all.toInteger[static_cast<std::size_t>(rule)][static_cast<std::size_t>(type)];
            const IntOutcome expected = RefToInteger(static_cast<IntRule>(rule), t, x);
            FUZZ_CHECK(cell.kind == expected.kind);
            FUZZ_CHECK(cell.bits == expected.bits);
            // Where the value fits, every row that gives one gives the truncated value.
            if (exceptions != machine::kInvalid && cell.kind == IntResultKind::Value)
                FUZZ_CHECK(cell.bits == all.toInteger[0][static_cast<std::size_t>(type)].bits);
        }
    }
    for (int n = 0; n < machine::kNarrowingCount; ++n)
        for (int mode = 0; mode < machine::kRoundingCount; ++mode) {
            const auto narrowing = static_cast<Narrowing>(n);
            const FloatOutcome outcome =
                all.toFloat[static_cast<std::size_t>(n)][static_cast<std::size_t>(mode)];
            if (pick % (machine::kNarrowingCount * machine::kRoundingCount) ==
                static_cast<unsigned>(n * machine::kRoundingCount + mode)) {
                const FloatOutcome expected =
                    RefNarrow(narrowing, static_cast<Rounding>(mode), pattern);
                FUZZ_CHECK(outcome.bits == expected.bits);
                FUZZ_CHECK(outcome.exceptions == expected.exceptions);
            }
            const auto format = machine::NarrowedFormat(narrowing);
            const bool nan = (pattern & 0x7FFFFFFFFFFFFFFF) > 0x7FF0000000000000;
            const bool infinite = (pattern & 0x7FFFFFFFFFFFFFFF) == 0x7FF0000000000000;
            if (!nan && !infinite && outcome.exceptions == 0)
                FUZZ_CHECK(numtext::WidenedToBinary64(format, outcome.bits) == pattern);
        }
    for (int source = 0; source < 2; ++source)
        for (int format = 0; format < 2; ++format)
            for (int mode = 0; mode < machine::kRoundingCount; ++mode) {
                if (pick % 16 != static_cast<unsigned>((source * 2 + format) * 4 + mode))
                    continue;
                const FloatOutcome outcome = all.fromInteger[static_cast<std::size_t>(
                    source)][static_cast<std::size_t>(format)][static_cast<std::size_t>(mode)];
                const FloatOutcome expected = RefFromInteger(
                    pattern, source == 1, format == 0 ? FloatFormat::f64 : FloatFormat::f32,
                    static_cast<Rounding>(mode));
                FUZZ_CHECK(outcome.bits == expected.bits);
                FUZZ_CHECK(outcome.exceptions == expected.exceptions);
            }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size != 9)
        return 0;
    std::uint64_t pattern;
    std::memcpy(&pattern, data, 8);
    CheckPattern(pattern, data[8]);
    return 0;
}
