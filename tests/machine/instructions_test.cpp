#include "machine/instructions.h"

#include "support/x86_instructions.h"

#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace machine;

constexpr std::uint64_t Mask(unsigned width) {
    return width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

// "CF OF ZF SF PF AF" as marks, for tables and messages: 0, 1, ? (undefined), – (unchanged).
std::string Marks(const FlagStates &flags) {
    std::string text;
    for (const FlagState state : flags) {
        if (!text.empty())
            text += ' ';
        constexpr const char *kMarks[] = {"0", "1", "?", "–"};
        text += kMarks[static_cast<int>(state)];
    }
    return text;
}

std::string Hex(std::uint64_t value) {
    std::ostringstream out;
    out << std::hex << std::uppercase << value;
    return out.str();
}

std::string Describe(Op op, unsigned width, std::uint64_t a, std::uint64_t b, bool carry) {
    return std::string(OpName(op)) + " " + std::to_string(width) + " bits, A = $" + Hex(a) +
           ", B = $" + Hex(b) + ", carry in " + (carry ? "1" : "0");
}

// ---- The processor itself: x86-64 and GNU inline assembly ---------------------------------

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUADRA_RUNS_X86_ASM 1

// Operands where the flags turn: zero, one, the nibble edge, the sign edge, all ones, and
// alternating bits.
std::vector<std::uint64_t> EdgeOperands(unsigned width) {
    const std::uint64_t top = std::uint64_t{1} << (width - 1);
    std::vector<std::uint64_t> edges = {0,
                                        1,
                                        2,
                                        0x0F,
                                        0x10,
                                        top - 1,
                                        top,
                                        top + 1,
                                        Mask(width) - 1,
                                        Mask(width),
                                        0x5555555555555555,
                                        0xAAAAAAAAAAAAAAAA};
    for (std::uint64_t &edge : edges)
        edge &= Mask(width);
    return edges;
}

// Shift counts around every place the masking and the width change the answer.
std::vector<std::uint64_t> EdgeCounts(unsigned width) {
    std::vector<std::uint64_t> counts;
    for (std::uint64_t count = 0; count <= 2 * width + 2 && count < 70; ++count)
        counts.push_back(count);
    for (const std::uint64_t count : {63, 64, 65, 127, 128, 255, 256, 257})
        counts.push_back(count & Mask(width));
    return counts;
}

using test_support::kFlagBit;
using test_support::kStatusBits;
using test_support::Machine;
using test_support::OnProcessor;

// Runs the instruction on the processor twice, every status flag clear before the first run
// and set before the second (CF as the carry in for adc and sbb), and checks the result and
// each flag: a defined flag must match in both runs, an unchanged one must keep both values.
void CheckAgainstProcessor(Op op, unsigned width, std::uint64_t a, std::uint64_t b, bool carry) {
    const Execution e = Execute(op, width, a, b, carry);
    SCOPED_TRACE(Describe(op, width, a, b, carry) + " : " + Marks(e.flags));
    // cmp and test store nothing: their result is that of sub and and.
    const Op stored = op == Op::Cmp ? Op::Sub : op == Op::Test ? Op::And : op;
    const bool takes_carry = op == Op::Adc || op == Op::Sbb;
    for (const std::uint64_t before : {std::uint64_t{0}, kStatusBits}) {
        // Bit 1 of EFLAGS always reads 1.
        const std::uint64_t eflags =
            0x2 | (takes_carry ? (before & ~std::uint64_t{1}) | (carry ? 1 : 0) : before);
        const Machine run = OnProcessor(op, width, a, b, eflags);
        const Machine kept = OnProcessor(stored, width, a, b, eflags);
        ASSERT_EQ(e.result, kept.result);
        if (e.hasHigh) {
            ASSERT_EQ(e.high, kept.high);
        }
        for (std::size_t f = 0; f < kFlagCount; ++f) {
            const bool machine = ((run.eflags >> kFlagBit[f]) & 1) != 0;
            const bool earlier = ((eflags >> kFlagBit[f]) & 1) != 0;
            switch (e.flags[f]) {
            case FlagState::Clear:
            case FlagState::Set:
                ASSERT_EQ(machine, e.flags[f] == FlagState::Set) << kFlagNames[f];
                break;
            case FlagState::Unchanged:
                ASSERT_EQ(machine, earlier) << kFlagNames[f] << " changed";
                break;
            case FlagState::Undefined:
                break;
            }
        }
    }
}

#endif

constexpr const char *kNoX86 = "runs x86-64 instructions through GNU inline assembly";

TEST(Instructions, AgreeWithTheProcessorOnEdgeOperands) {
#ifndef QUADRA_RUNS_X86_ASM
    GTEST_SKIP() << kNoX86;
#else
    for (std::size_t i = 0; i < kOpCount; ++i) {
        const auto op = static_cast<Op>(i);
        for (const unsigned width : kWidths) {
            const bool counted =
                op == Op::Shl || op == Op::Shr || op == Op::Sar || op == Op::Rol || op == Op::Ror;
            const auto bs = counted ? EdgeCounts(width) : EdgeOperands(width);
            for (const std::uint64_t a : EdgeOperands(width))
                for (const std::uint64_t b : bs)
                    for (const bool carry : {false, true})
                        CheckAgainstProcessor(op, width, a, b, carry);
        }
    }
#endif
}

TEST(Instructions, AgreeWithTheProcessorOnRandomOperands) {
#ifndef QUADRA_RUNS_X86_ASM
    GTEST_SKIP() << kNoX86;
#else
#ifdef NDEBUG
    constexpr int kRuns = 4000;
#else
    constexpr int kRuns = 400;
#endif
    std::mt19937_64 random(0x464C414753);
    for (std::size_t i = 0; i < kOpCount; ++i) {
        const auto op = static_cast<Op>(i);
        for (const unsigned width : kWidths)
            for (int run = 0; run < kRuns; ++run) {
                // Wide random patterns: the instruction must look at the low W bits only, and
                // shifts must mask CL themselves.
                const std::uint64_t a = random();
                const std::uint64_t b = run % 2 == 0 ? random() : random() % 80;
                CheckAgainstProcessor(op, width, a, b, (run & 2) != 0);
            }
    }
#endif
}

// ---- Worked by hand (every machine) -----------------------------------------------------

TEST(Instructions, HandWorkedTable) {
    const struct {
        Op op;
        unsigned width;
        std::uint64_t a, b;
        bool carry;
        std::uint64_t result, high;
        const char *flags; // CF OF ZF SF PF AF
    } cases[] = {
        // 255 + 1 wraps to 0 with every carry.
        {Op::Add, 8, 0xFF, 0x01, false, 0x00, 0, "1 0 1 0 1 1"},
        // 127 + 1: the signed overflow, AF from $F + $1.
        {Op::Add, 8, 0x7F, 0x01, false, 0x80, 0, "0 1 0 1 0 1"},
        // Only the low 16 bits of both count.
        {Op::Add, 16, 0x12348000, 0xFFFF8000, false, 0x0000, 0, "1 1 1 0 1 0"},
        {Op::Add, 64, 0x8000000000000000, 0x8000000000000000, false, 0, 0, "1 1 1 0 1 0"},
        // 0xFF + 0 + 1: the carry in alone carries out.
        {Op::Adc, 8, 0xFF, 0x00, true, 0x00, 0, "1 0 1 0 1 1"},
        {Op::Adc, 64, ~std::uint64_t{0}, ~std::uint64_t{0}, true, ~std::uint64_t{0}, 0,
         "1 0 0 1 1 1"},
        // 3 - 5 borrows: -2, $FE, seven ones in the low byte.
        {Op::Sub, 8, 0x03, 0x05, false, 0xFE, 0, "1 0 0 1 0 1"},
        // -128 - 1 overflows to 127.
        {Op::Sub, 8, 0x80, 0x01, false, 0x7F, 0, "0 1 0 0 0 1"},
        {Op::Cmp, 32, 5, 5, false, 0, 0, "0 0 1 0 1 0"},
        // 5 - 5 - 1 borrows through the carry in.
        {Op::Sbb, 16, 5, 5, true, 0xFFFF, 0, "1 0 0 1 1 1"},
        {Op::And, 8, 0xF0, 0x3C, false, 0x30, 0, "0 0 0 0 1 ?"},
        {Op::Or, 16, 0x8000, 0x0001, false, 0x8001, 0, "0 0 0 1 0 ?"},
        {Op::Xor, 64, 0x1234, 0x1234, false, 0, 0, "0 0 1 0 1 ?"},
        {Op::Test, 8, 0x80, 0x80, false, 0x80, 0, "0 0 0 1 0 ?"},
        // neg of the most negative value is itself, with an overflow.
        {Op::Neg, 8, 0x80, 0x55, false, 0x80, 0, "1 1 0 1 0 0"},
        {Op::Neg, 32, 0, 0, false, 0, 0, "0 0 1 0 1 0"},
        {Op::Neg, 16, 1, 0, false, 0xFFFF, 0, "1 0 0 1 1 1"},
        {Op::Inc, 16, 0x7FFF, 0, false, 0x8000, 0, "– 1 0 1 1 1"},
        {Op::Dec, 8, 0x00, 0, false, 0xFF, 0, "– 0 0 1 1 1"},
        // shl by 1: CF the old bit 7, OF = CF xor the new sign.
        {Op::Shl, 8, 0xC0, 1, false, 0x80, 0, "1 0 0 1 0 ?"},
        {Op::Shl, 8, 0x40, 1, false, 0x80, 0, "0 1 0 1 0 ?"},
        // shl by 8 at 8 bits: every bit out, CF undefined.
        {Op::Shl, 8, 0xFF, 8, false, 0x00, 0, "? ? 1 0 1 ?"},
        // A count of 32 masks to 0 below 64 bits: nothing changes.
        {Op::Shl, 32, 0x1, 32, false, 0x1, 0, "– – – – – –"},
        {Op::Shl, 64, 0x1, 32, false, 0x100000000, 0, "0 ? 0 0 1 ?"},
        {Op::Shr, 8, 0x81, 1, false, 0x40, 0, "1 1 0 0 0 ?"},
        {Op::Sar, 8, 0x81, 1, false, 0xC0, 0, "1 0 0 1 1 ?"},
        // sar by 20 at 8 bits: the sign fills the byte and is the last bit out.
        {Op::Sar, 8, 0x80, 20, false, 0xFF, 0, "1 ? 0 1 1 ?"},
        {Op::Rol, 8, 0x81, 1, false, 0x03, 0, "1 1 – – – –"},
        {Op::Ror, 8, 0x01, 1, false, 0x80, 0, "1 1 – – – –"},
        // rol by 8 at 8 bits turns nothing but still sets CF from bit 0.
        {Op::Rol, 8, 0x01, 8, false, 0x01, 0, "1 ? – – – –"},
        {Op::Mul, 8, 0x10, 0x10, false, 0x00, 0x01, "1 1 ? ? ? ?"},
        {Op::Mul, 64, ~std::uint64_t{0}, 2, false, ~std::uint64_t{1}, 1, "1 1 ? ? ? ?"},
        // -1 * -1 = 1 fits; -128 * -1 = 128 does not.
        {Op::Imul, 8, 0xFF, 0xFF, false, 0x01, 0x00, "0 0 ? ? ? ?"},
        {Op::Imul, 8, 0x80, 0xFF, false, 0x80, 0x00, "1 1 ? ? ? ?"},
        {Op::Imul, 64, ~std::uint64_t{0}, 3, false, ~std::uint64_t{2}, ~std::uint64_t{0},
         "0 0 ? ? ? ?"},
        {Op::Imul, 64, 0x4000000000000000, 2, false, 0x8000000000000000, 0, "1 1 ? ? ? ?"},
    };
    for (const auto &c : cases) {
        const Execution e = Execute(c.op, c.width, c.a, c.b, c.carry);
        SCOPED_TRACE(Describe(c.op, c.width, c.a, c.b, c.carry));
        EXPECT_EQ(e.result, c.result);
        EXPECT_EQ(e.high, c.high);
        EXPECT_EQ(Marks(e.flags), c.flags);
    }
}

// ---- Which flags are undefined and unchanged ---------------------------------------------

// The flags an instruction leaves undefined and unchanged, stated rule by rule.
struct Leaves {
    std::bitset<kFlagCount> undefined, unchanged;
};

constexpr std::size_t F(Flag flag) {
    return static_cast<std::size_t>(flag);
}

Leaves ExpectedLeaves(Op op, unsigned width, unsigned count) {
    Leaves leaves;
    switch (op) {
    case Op::Inc:
    case Op::Dec:
        leaves.unchanged.set(F(Flag::CF));
        break;
    case Op::And:
    case Op::Or:
    case Op::Xor:
    case Op::Test:
        leaves.undefined.set(F(Flag::AF));
        break;
    case Op::Mul:
    case Op::Imul:
        leaves.undefined.set().reset(F(Flag::CF)).reset(F(Flag::OF));
        break;
    case Op::Shl:
    case Op::Shr:
    case Op::Sar:
        if (count == 0) {
            leaves.unchanged.set();
            break;
        }
        leaves.undefined.set(F(Flag::AF));
        if (count != 1)
            leaves.undefined.set(F(Flag::OF));
        if (op != Op::Sar && count >= width)
            leaves.undefined.set(F(Flag::CF));
        break;
    case Op::Rol:
    case Op::Ror:
        if (count == 0) {
            leaves.unchanged.set();
            break;
        }
        leaves.unchanged.set(F(Flag::ZF)).set(F(Flag::SF)).set(F(Flag::PF)).set(F(Flag::AF));
        if (count != 1)
            leaves.undefined.set(F(Flag::OF));
        break;
    default:
        break;
    }
    return leaves;
}

TEST(Instructions, UndefinedAndUnchangedFollowTheRules) {
    for (std::size_t i = 0; i < kOpCount; ++i) {
        const auto op = static_cast<Op>(i);
        for (const unsigned width : kWidths)
            for (std::uint64_t b = 0; b < 130; ++b) {
                const Execution e = Execute(op, width, 0x96, b);
                const unsigned count = static_cast<unsigned>(b & (width == 64 ? 63 : 31));
                const Leaves expected = ExpectedLeaves(op, width, count);
                Leaves got;
                for (std::size_t f = 0; f < kFlagCount; ++f) {
                    got.undefined[f] = e.flags[f] == FlagState::Undefined;
                    got.unchanged[f] = e.flags[f] == FlagState::Unchanged;
                }
                SCOPED_TRACE(Describe(op, width, 0x96, b, false));
                EXPECT_EQ(got.undefined, expected.undefined);
                EXPECT_EQ(got.unchanged, expected.unchanged);
            }
    }
}

// ---- Operands, counts and conditions ------------------------------------------------------

TEST(Instructions, OperandsCountAndHighHalf) {
    const Execution shift = Execute(Op::Shl, 64, 0xFFFF, 0x1FF);
    EXPECT_TRUE(shift.hasCount);
    EXPECT_EQ(shift.count, 63u);
    EXPECT_EQ(Execute(Op::Shl, 16, 0xFFFF, 0x1FF).count, 31u);
    const Execution neg = Execute(Op::Neg, 8, 0x1234, 0x5678);
    EXPECT_FALSE(neg.usesB);
    EXPECT_EQ(neg.a, 0x34u);
    EXPECT_EQ(neg.b, 0u);
    EXPECT_FALSE(Execute(Op::Add, 8, 1, 1).hasCount);
    EXPECT_FALSE(Execute(Op::Add, 8, 1, 1).hasHigh);
    EXPECT_TRUE(Execute(Op::Imul, 8, 1, 1).hasHigh);
    // Only adc and sbb take the carry in.
    EXPECT_FALSE(Execute(Op::Add, 8, 1, 1, true).carryIn);
    EXPECT_TRUE(Execute(Op::Sbb, 8, 1, 1, true).carryIn);
    EXPECT_EQ(Execute(Op::Add, 8, 1, 1, true).result, 2u);
}

TEST(OpNamed, EveryNameAndRefusals) {
    for (std::size_t i = 0; i < kOpCount; ++i)
        EXPECT_EQ(OpNamed(kOpNames[i]), static_cast<Op>(i));
    for (const char *name : {"", "ADD", "sal", "add ", "mu"})
        EXPECT_EQ(OpNamed(name), std::nullopt) << name;
}

// Each condition's truth, against its definition over every combination of known flags.
TEST(Conditions, KnownFlags) {
    for (unsigned bits = 0; bits < 64; ++bits) {
        FlagStates flags;
        for (std::size_t f = 0; f < kFlagCount; ++f)
            flags[f] = ((bits >> f) & 1) != 0 ? FlagState::Set : FlagState::Clear;
        const bool cf = bits & 1, of = bits & 2, zf = bits & 4, sf = bits & 8, pf = bits & 16;
        const bool holds[kConditionCount] = {
            of, !of, cf, !cf, zf,       !zf,      cf || zf,       !cf && !zf,
            sf, !sf, pf, !pf, sf != of, sf == of, zf || sf != of, !zf && sf == of};
        for (std::size_t c = 0; c < kConditionCount; ++c)
            EXPECT_EQ(Evaluate(static_cast<Condition>(c), flags),
                      holds[c] ? Truth::True : Truth::False)
                << kConditions[c].name << " " << Marks(flags);
    }
}

// The table's flags read are the ones the truth depends on: each of them turns it for some
// values of the others, and one outside them never does.
TEST(Conditions, ReadExactlyTheTablesFlags) {
    for (const ConditionInfo &info : kConditions) {
        std::bitset<kFlagCount> turns;
        for (unsigned bits = 0; bits < 64; ++bits) {
            FlagStates flags;
            for (std::size_t f = 0; f < kFlagCount; ++f)
                flags[f] = ((bits >> f) & 1) != 0 ? FlagState::Set : FlagState::Clear;
            const Truth truth = Evaluate(info.condition, flags);
            for (std::size_t f = 0; f < kFlagCount; ++f) {
                FlagStates other = flags;
                other[f] = flags[f] == FlagState::Set ? FlagState::Clear : FlagState::Set;
                if (Evaluate(info.condition, other) != truth)
                    turns.set(f);
            }
        }
        EXPECT_EQ(turns.to_ulong(), static_cast<unsigned long>(info.reads)) << info.name;
    }
}

// With flags that hold no known value, a condition is what every value of those flags makes
// it when they all agree (the known flags decide it), and unknown only when they do not.
TEST(Conditions, DecidedByTheKnownFlagsWhenTheyDecide) {
    for (unsigned code = 0; code < 729; ++code) { // each flag clear, set or not known
        FlagStates flags;
        std::array<unsigned, kFlagCount> digit{};
        unsigned rest = code, unknown = 0;
        for (std::size_t f = 0; f < kFlagCount; ++f, rest /= 3) {
            digit[f] = rest % 3;
            flags[f] = digit[f] == 0   ? FlagState::Clear
                       : digit[f] == 1 ? FlagState::Set
                       : f % 2 == 0    ? FlagState::Undefined
                                       : FlagState::Unchanged;
            unknown |= (digit[f] == 2 ? 1u : 0u) << f;
        }
        for (const ConditionInfo &info : kConditions) {
            std::optional<Truth> common;
            bool agree = true;
            for (unsigned fill = 0; fill < 64; ++fill) {
                if ((fill & ~unknown) != 0)
                    continue; // each value of the unknown flags once
                FlagStates known = flags;
                for (std::size_t f = 0; f < kFlagCount; ++f)
                    if ((unknown >> f & 1) != 0)
                        known[f] = (fill >> f & 1) != 0 ? FlagState::Set : FlagState::Clear;
                const Truth truth = Evaluate(info.condition, known);
                agree = agree && (!common || *common == truth);
                common = truth;
            }
            EXPECT_EQ(Evaluate(info.condition, flags), agree ? *common : Truth::Unknown)
                << info.name << " " << Marks(flags);
        }
    }
}

TEST(Conditions, UnknownWhenAFlagThatDecidesIsNotDefined) {
    // After mul only CF and OF are known; with CF = 1, BE holds (and A does not) whatever
    // ZF is.
    const Execution mul = Execute(Op::Mul, 8, 0x10, 0x10);
    ASSERT_EQ(mul.Of(Flag::CF), FlagState::Set);
    for (std::size_t c = 0; c < kConditionCount; ++c) {
        const auto condition = static_cast<Condition>(c);
        const bool defined = c < 4 || condition == Condition::BE || condition == Condition::A;
        EXPECT_EQ(Evaluate(condition, mul.flags) != Truth::Unknown, defined) << kConditions[c].name;
    }
    EXPECT_EQ(Evaluate(Condition::BE, mul.flags), Truth::True);
    // Without a carry out of the product, BE waits on ZF.
    EXPECT_EQ(Evaluate(Condition::BE, Execute(Op::Mul, 8, 2, 3).flags), Truth::Unknown);
    // inc leaves CF as it was: B and AE cannot be told; but a zero result (ZF = 1) makes BE
    // true and A false whatever CF is, and LE true.
    const Execution inc = Execute(Op::Inc, 8, 0xFF, 0);
    EXPECT_EQ(Evaluate(Condition::B, inc.flags), Truth::Unknown);
    EXPECT_EQ(Evaluate(Condition::BE, inc.flags), Truth::True);
    EXPECT_EQ(Evaluate(Condition::A, inc.flags), Truth::False);
    EXPECT_EQ(Evaluate(Condition::E, inc.flags), Truth::True);
    EXPECT_EQ(Evaluate(Condition::G, inc.flags), Truth::False);
    const Execution incNonZero = Execute(Op::Inc, 8, 1, 0);
    EXPECT_EQ(Evaluate(Condition::BE, incNonZero.flags), Truth::Unknown);
    // LE holds when ZF = 1 though SF and OF are undefined.
    FlagStates zeroOnly{FlagState::Undefined, FlagState::Undefined, FlagState::Set,
                        FlagState::Undefined, FlagState::Undefined, FlagState::Undefined};
    EXPECT_EQ(Evaluate(Condition::LE, zeroOnly), Truth::True);
    EXPECT_EQ(Evaluate(Condition::G, zeroOnly), Truth::False);
    EXPECT_EQ(Evaluate(Condition::L, zeroOnly), Truth::Unknown);
}

// After cmp, each comparison the conditions stand for holds exactly when the condition does.
TEST(Conditions, CmpMeansTheComparison) {
    std::mt19937_64 random(0x434D50);
    for (const unsigned width : kWidths)
        for (int run = 0; run < 2000; ++run) {
            std::uint64_t a = random() & Mask(width), b = random() & Mask(width);
            if (run % 4 == 0)
                b = a;
            else if (run % 4 == 1)
                b = (a + 1) & Mask(width);
            const Execution e = Execute(Op::Cmp, width, a, b);
            const unsigned shift = 64 - width;
            const auto sa = static_cast<std::int64_t>(a << shift) >> shift;
            const auto sb = static_cast<std::int64_t>(b << shift) >> shift;
            const struct {
                Condition condition;
                bool holds;
            } meanings[] = {
                {Condition::B, a < b},   {Condition::AE, a >= b},   {Condition::E, a == b},
                {Condition::NE, a != b}, {Condition::BE, a <= b},   {Condition::A, a > b},
                {Condition::L, sa < sb}, {Condition::GE, sa >= sb}, {Condition::LE, sa <= sb},
                {Condition::G, sa > sb},
            };
            for (const auto &m : meanings) {
                ASSERT_EQ(Evaluate(m.condition, e.flags), m.holds ? Truth::True : Truth::False)
                    << InfoOf(m.condition).name << " " << Describe(Op::Cmp, width, a, b, false);
            }
        }
}

} // namespace
