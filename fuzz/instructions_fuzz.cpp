// The integer instructions on any operands, widths and carries against the processor itself
// (x86-64): the result and high half as the instruction leaves them, every defined flag as it
// sets it, every unchanged one as it was, with all status flags clear and then all set before
// it; and each condition against the flags it reads: known exactly when the known ones decide
// it whatever the others hold, and then true as the processor's own jump would decide.

#include "fuzz_check.h"
#include "machine/instructions.h"

#include "support/x86_instructions.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
namespace {

using machine::Condition;
using machine::FlagState;
using machine::Op;
using machine::Truth;

// The condition's test on EFLAGS as the manual defines it (its jump Jcc).
bool Holds(Condition condition, std::uint64_t eflags) {
    const bool cf = eflags & 1, pf = eflags >> 2 & 1, zf = eflags >> 6 & 1, sf = eflags >> 7 & 1,
               of = eflags >> 11 & 1;
    switch (condition) {
    case Condition::O:
        return of;
    case Condition::NO:
        return !of;
    case Condition::B:
        return cf;
    case Condition::AE:
        return !cf;
    case Condition::E:
        return zf;
    case Condition::NE:
        return !zf;
    case Condition::BE:
        return cf || zf;
    case Condition::A:
        return !cf && !zf;
    case Condition::S:
        return sf;
    case Condition::NS:
        return !sf;
    case Condition::P:
        return pf;
    case Condition::NP:
        return !pf;
    case Condition::L:
        return sf != of;
    case Condition::GE:
        return sf == of;
    case Condition::LE:
        return zf || sf != of;
    case Condition::G:
        return !zf && sf == of;
    }
    return false;
}

// The flags each condition reads, as bits of EFLAGS.
std::uint64_t Reads(Condition condition) {
    constexpr std::uint64_t cf = 1, pf = 4, zf = 0x40, sf = 0x80, of = 0x800;
    switch (condition) {
    case Condition::O:
    case Condition::NO:
        return of;
    case Condition::B:
    case Condition::AE:
        return cf;
    case Condition::E:
    case Condition::NE:
        return zf;
    case Condition::BE:
    case Condition::A:
        return cf | zf;
    case Condition::S:
    case Condition::NS:
        return sf;
    case Condition::P:
    case Condition::NP:
        return pf;
    case Condition::L:
    case Condition::GE:
        return sf | of;
    case Condition::LE:
    case Condition::G:
        return zf | sf | of;
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 18)
        return 0;
    const auto op = static_cast<Op>(data[0] % machine::kOpCount);
    const unsigned width = machine::kWidths[data[1] & 3];
    const bool carry = (data[1] & 4) != 0;
    std::uint64_t a, b;
    std::memcpy(&a, data + 2, 8);
    std::memcpy(&b, data + 10, 8);
    const std::uint64_t mask = width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;

    const machine::Execution e = machine::Execute(op, width, a, b, carry);
    FUZZ_CHECK(e.op == op && e.width == width && e.a == (a & mask));
    FUZZ_CHECK(!e.usesB || e.b == (b & mask));
    FUZZ_CHECK((e.result & ~mask) == 0 && (e.high & ~mask) == 0);
    const bool takes_carry = op == Op::Adc || op == Op::Sbb;
    FUZZ_CHECK(e.carryIn == (takes_carry && carry));
    // cmp and test store nothing: their result is that of sub and and.
    const Op stored = op == Op::Cmp ? Op::Sub : op == Op::Test ? Op::And : op;
    for (const std::uint64_t before : {std::uint64_t{0}, test_support::kStatusBits}) {
        // Bit 1 of EFLAGS always reads 1.
        const std::uint64_t eflags =
            0x2 | (takes_carry ? (before & ~std::uint64_t{1}) | (carry ? 1 : 0) : before);
        const test_support::Machine run = test_support::OnProcessor(op, width, a, b, eflags);
        const test_support::Machine kept = test_support::OnProcessor(stored, width, a, b, eflags);
        FUZZ_CHECK(e.result == kept.result);
        if (e.hasHigh)
            FUZZ_CHECK(e.high == kept.high);
        std::uint64_t known = 0;
        for (std::size_t f = 0; f < machine::kFlagCount; ++f) {
            const std::uint64_t bit = std::uint64_t{1} << test_support::kFlagBit[f];
            const bool machine = (run.eflags & bit) != 0;
            switch (e.flags[f]) {
            case FlagState::Clear:
            case FlagState::Set:
                FUZZ_CHECK(machine == (e.flags[f] == FlagState::Set));
                known |= bit;
                break;
            case FlagState::Unchanged:
                FUZZ_CHECK(machine == ((eflags & bit) != 0));
                break;
            case FlagState::Undefined:
                break;
            }
        }
        for (std::size_t c = 0; c < machine::kConditionCount; ++c) {
            const auto condition = static_cast<Condition>(c);
            const Truth truth = machine::Evaluate(condition, e.flags);
            // Decided when the jump goes the same way whatever the flags it reads but the
            // instruction leaves unknown hold: every subset of those set, the others clear.
            const std::uint64_t open = Reads(condition) & ~known;
            const bool first = Holds(condition, run.eflags & ~open);
            bool decided = true;
            for (std::uint64_t subset = open; subset != 0; subset = (subset - 1) & open)
                decided = decided && Holds(condition, (run.eflags & ~open) | subset) == first;
            FUZZ_CHECK((truth != Truth::Unknown) == decided);
            if (decided)
                FUZZ_CHECK((truth == Truth::True) == Holds(condition, run.eflags));
        }
    }
    return 0;
}
#else
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *, std::size_t) {
    return 0;
}
#endif
