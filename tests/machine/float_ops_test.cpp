/*
 * Checks double-precision arithmetic, the exact decimal text of its results, the rounding error in
 * ulps and the ordering of two values. Operands and results travel as raw 64-bit patterns, so
 * signed zeros and NaN payloads, which a comparison of doubles would hide, are compared too.
 * Tables with worked answers pin the edge cases, while sweeps and seeded random runs compare
 * against the reference in exact_float. That reference takes operations and modes as plain
 * numbers, so the order of FloatOp, of kModes and of the reference's own numbering must agree.
 */
#include "machine/float_ops.h"
#include "numtext/neighbours.h"

#include "support/exact_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using machine::CompareFloats;
using machine::FloatOp;
using machine::FloatOrder;
using machine::Operate;
using machine::Rounding;
using numtext::ExactResultText;
using numtext::UlpErrorText;

constexpr unsigned kInvalid = machine::kInvalid, kDivByZero = machine::kDivByZero,
                   kOverflow = machine::kOverflow, kUnderflow = machine::kUnderflow,
                   kInexact = machine::kInexact;

// kMinusZero is also the bare sign bit: the tests or it into a pattern to make it negative and xor
// with it to flip the sign.
constexpr std::uint64_t kPlusZero = 0, kMinusZero = 0x8000000000000000;
constexpr std::uint64_t kOne = 0x3FF0000000000000, kMinusOne = 0xBFF0000000000000;
constexpr std::uint64_t kTwo = 0x4000000000000000, kThree = 0x4008000000000000;
constexpr std::uint64_t kFive = 0x4014000000000000;
// Times the smallest normal this gives 2^-1022 - 2^-1075, halfway between the largest subnormal
// and 2^-1022. The tie goes to the even pattern, 2^-1022, and still counts as an underflow.
constexpr std::uint64_t kBelowOne = 0x3FEFFFFFFFFFFFFF; // 1 - 2^-53
constexpr std::uint64_t kMinSubnormal = 1, kMaxSubnormal = 0x000FFFFFFFFFFFFF;
constexpr std::uint64_t kMinNormal = 0x0010000000000000;
constexpr std::uint64_t kMaxFinite = 0x7FEFFFFFFFFFFFFF, kMinusMaxFinite = 0xFFEFFFFFFFFFFFFF;
constexpr std::uint64_t kPlusInf = 0x7FF0000000000000, kMinusInf = 0xFFF0000000000000;
// The NaN that x86 makes for an invalid operation: sign set, quiet bit set, no payload. A NaN
// handed on from an operand keeps its own sign and payload instead, so the two origins can be told
// apart.
constexpr std::uint64_t kDefaultNan = 0xFFF8000000000000;
// The payloads 2 and 3 differ only so that a result shows which operand it came from.
constexpr std::uint64_t kQuietNan2 = 0x7FF8000000000002, kQuietNan3 = 0x7FF8000000000003;
// The second pattern is the first with bit 51, the quiet bit, set and the payload of 1 kept.
constexpr std::uint64_t kSignalingNan = 0x7FF0000000000001, kQuietedNan = 0x7FF8000000000001;
// The doubles nearest 0.1 and 0.2 share their fraction bits and differ by one in the exponent.
// Their exact sum lies halfway between two doubles, which makes it a handy tie for the rounding
// and error tables.
constexpr std::uint64_t kTenth = 0x3FB999999999999A, kFifth = 0x3FC999999999999A;

// 2^e for a normal power.
constexpr std::uint64_t Power2(int e) {
    // Holds for e from -1022 to 1023. Power2(0) is 1023 << 52, the pattern of 1. At -1023 the
    // exponent field would be 0 and the pattern that of zero, and below that the sum is negative
    // and its cast wraps.
    return static_cast<std::uint64_t>(e + 1023) << 52;
}

// Indexed by the same number that is cast to exact_float::Mode, so reordering this list would
// compare results of different modes. It also needs at least kRoundingCount entries, since loops
// up to that count index it.
constexpr Rounding kModes[] = {Rounding::Nearest, Rounding::Down, Rounding::Up, Rounding::Zero};

// The table spells out the whole outcome, bits and exceptions together, since a right value with a
// wrong flag is still a failure. Operands an operation does not take are 0: c outside fma, and b
// for roots.
TEST(FloatOperate, SpecialCases) {
    const struct {
        FloatOp op;
        Rounding mode;
        std::uint64_t a, b, c, bits;
        unsigned exceptions;
    } cases[] = {
        {FloatOp::Mul, Rounding::Nearest, kPlusZero, kPlusInf, 0, kDefaultNan, kInvalid},
        {FloatOp::Sub, Rounding::Nearest, kPlusInf, kPlusInf, 0, kDefaultNan, kInvalid},
        {FloatOp::Add, Rounding::Up, kPlusInf, kMinusInf, 0, kDefaultNan, kInvalid},
        {FloatOp::Fma, Rounding::Nearest, kPlusInf, kPlusZero, kOne, kDefaultNan, kInvalid},
        {FloatOp::Div, Rounding::Nearest, kOne, kPlusZero, 0, kPlusInf, kDivByZero},
        {FloatOp::Div, Rounding::Down, kMinusOne, kPlusZero, 0, kMinusInf, kDivByZero},
        {FloatOp::Div, Rounding::Nearest, kOne, kMinusZero, 0, kMinusInf, kDivByZero},
        {FloatOp::Div, Rounding::Nearest, kPlusZero, kPlusZero, 0, kDefaultNan, kInvalid},
        {FloatOp::Div, Rounding::Nearest, kPlusInf, kMinusInf, 0, kDefaultNan, kInvalid},
        {FloatOp::Sqrt, Rounding::Nearest, kMinusOne, 0, 0, kDefaultNan, kInvalid},
        {FloatOp::Sqrt, Rounding::Nearest, kMinusZero, 0, 0, kMinusZero, 0},
        {FloatOp::Sqrt, Rounding::Nearest, kMinusInf, 0, 0, kDefaultNan, kInvalid},
        {FloatOp::Sqrt, Rounding::Nearest, kPlusInf, 0, 0, kPlusInf, 0},
        // Signalling not-a-numbers raise invalid and come out quiet; of two, the first wins.
        {FloatOp::Sqrt, Rounding::Nearest, kSignalingNan, 0, 0, kQuietedNan, kInvalid},
        {FloatOp::Add, Rounding::Nearest, kSignalingNan, kOne, 0, kQuietedNan, kInvalid},
        {FloatOp::Mul, Rounding::Nearest, kOne, kSignalingNan, 0, kQuietedNan, kInvalid},
        {FloatOp::Add, Rounding::Nearest, kQuietNan2, kSignalingNan, 0, kQuietNan2, kInvalid},
        {FloatOp::Add, Rounding::Nearest, kQuietNan2, kQuietNan3, 0, kQuietNan2, 0},
        {FloatOp::Sub, Rounding::Nearest, kQuietNan3, kQuietNan2, 0, kQuietNan3, 0},
        {FloatOp::Fma, Rounding::Nearest, kOne, kQuietNan3, kQuietNan2, kQuietNan3, 0},
        {FloatOp::Fma, Rounding::Nearest, kOne, kOne, kSignalingNan, kQuietedNan, kInvalid},
        // Overflow: to infinity or to the largest finite value, by mode and sign.
        {FloatOp::Mul, Rounding::Nearest, kMaxFinite, kTwo, 0, kPlusInf, kOverflow | kInexact},
        {FloatOp::Mul, Rounding::Down, kMaxFinite, kTwo, 0, kMaxFinite, kOverflow | kInexact},
        {FloatOp::Mul, Rounding::Up, kMaxFinite, kTwo, 0, kPlusInf, kOverflow | kInexact},
        {FloatOp::Mul, Rounding::Zero, kMaxFinite, kTwo, 0, kMaxFinite, kOverflow | kInexact},
        {FloatOp::Add, Rounding::Nearest, kMinusMaxFinite, kMinusMaxFinite, 0, kMinusInf,
         kOverflow | kInexact},
        {FloatOp::Add, Rounding::Down, kMinusMaxFinite, kMinusMaxFinite, 0, kMinusInf,
         kOverflow | kInexact},
        {FloatOp::Add, Rounding::Up, kMinusMaxFinite, kMinusMaxFinite, 0, kMinusMaxFinite,
         kOverflow | kInexact},
        {FloatOp::Add, Rounding::Zero, kMinusMaxFinite, kMinusMaxFinite, 0, kMinusMaxFinite,
         kOverflow | kInexact},
        // Just below the smallest normal: 2^-1022 - 2^-1077 rounds to it with an unbounded
        // exponent too, so it is no tiny result; 2^-1022 - 2^-1075 is one (a 53-bit value),
        // though it rounds to 2^-1022 in the subnormal range.
        {FloatOp::Fma, Rounding::Nearest, Power2(-500), Power2(-577) | kMinusZero, kMinNormal,
         kMinNormal, kInexact},
        {FloatOp::Fma, Rounding::Up, Power2(-500), Power2(-577) | kMinusZero, kMinNormal,
         kMinNormal, kInexact},
        {FloatOp::Fma, Rounding::Down, Power2(-500), Power2(-577) | kMinusZero, kMinNormal,
         kMaxSubnormal, kUnderflow | kInexact},
        {FloatOp::Mul, Rounding::Nearest, kBelowOne, kMinNormal, 0, kMinNormal,
         kUnderflow | kInexact},
        // Exact subnormal results raise nothing; an inexact one underflows.
        {FloatOp::Mul, Rounding::Nearest, Power2(-1000), Power2(-70), 0, 16, 0},
        {FloatOp::Sub, Rounding::Down, kMinNormal, kMinSubnormal, 0, kMaxSubnormal, 0},
        {FloatOp::Div, Rounding::Nearest, kMinSubnormal, kTwo, 0, kPlusZero, kUnderflow | kInexact},
        {FloatOp::Div, Rounding::Up, kMinSubnormal, kTwo, 0, kMinSubnormal, kUnderflow | kInexact},
        // Exact zeros: +0, or -0 when rounding down, unless both terms are -0.
        {FloatOp::Sub, Rounding::Nearest, kOne, kOne, 0, kPlusZero, 0},
        {FloatOp::Sub, Rounding::Down, kOne, kOne, 0, kMinusZero, 0},
        {FloatOp::Add, Rounding::Up, kMinusZero, kMinusZero, 0, kMinusZero, 0},
        {FloatOp::Fma, Rounding::Down, kOne, kOne, kMinusOne, kMinusZero, 0},
        {FloatOp::Fma, Rounding::Nearest, kMinusZero, kOne, kMinusZero, kMinusZero, 0},
        // Rounding in each mode.
        {FloatOp::Add, Rounding::Nearest, kTenth, kFifth, 0, 0x3FD3333333333334, kInexact},
        {FloatOp::Add, Rounding::Down, kTenth, kFifth, 0, 0x3FD3333333333333, kInexact},
        {FloatOp::Div, Rounding::Up, kOne, kThree, 0, 0x3FD5555555555556, kInexact},
        {FloatOp::Div, Rounding::Zero, kMinusOne, kThree, 0, 0xBFD5555555555555, kInexact},
        {FloatOp::Sqrt, Rounding::Nearest, kTwo, 0, 0, 0x3FF6A09E667F3BCD, kInexact},
        {FloatOp::Sqrt, Rounding::Down, kTwo, 0, 0, 0x3FF6A09E667F3BCC, kInexact},
    };
    for (const auto &t : cases) {
        const auto outcome = Operate(t.op, t.mode, t.a, t.b, t.c);
        SCOPED_TRACE(std::string(machine::FloatOpName(t.op)) + " " +
                     std::string(machine::RoundingName(t.mode)) + " " + std::to_string(t.a) + " " +
                     std::to_string(t.b) + " " + std::to_string(t.c));
        // Compared as integers: as doubles, a NaN would differ from itself and -0 would equal +0.
        EXPECT_EQ(outcome.bits, t.bits);
        EXPECT_EQ(outcome.exceptions, t.exceptions);
    }
}

// Every way of making some of the operands not-a-numbers, quiet or signalling, each with a
// payload and sign of its own, beside numbers that would be invalid on their own (0 x Inf,
// Inf - Inf): the first not-a-number of A, B, C comes out quiet, and invalid is raised when
// any of them is signalling, in every mode.
TEST(FloatOperate, NotANumberOperands) {
    // The top fraction bit, which is set in a quiet NaN and clear in a signalling one.
    constexpr std::uint64_t kQuiet = std::uint64_t{1} << 51;
    for (int op = 0; op < machine::kFloatOpCount; ++op) {
        const auto fop = static_cast<FloatOp>(op);
        const int operands = machine::OperandCount(fop);
        // Per operand: 0 and 1 numbers, 2 and 3 quiet, 4 and 5 signalling not-a-numbers.
        const int choices = operands == 1 ? 6 : operands == 2 ? 36 : 216;
        // The choice is a number in base 6 with one digit per operand, A's being the lowest. For
        // an operation of two operands, 27 is 3 + 4 x 6: A is quiet with payload 0x13, B
        // signalling with payload 0x24. The expected result is then 0x7FF8000000000013, A's
        // pattern, with invalid raised because of B.
        for (int choice = 0; choice < choices; ++choice) {
            std::uint64_t bits[3] = {kOne, kOne, kOne};
            std::uint64_t expected = 0;
            bool nan = false, signalling = false;
            for (int i = 0, rest = choice; i < operands; ++i, rest /= 6) {
                const int kind = rest % 6;
                // Only B is negative, so two infinities in an addition are Inf - Inf, and a NaN
                // taken from B is recognised by its sign as well.
                const std::uint64_t sign = i == 1 ? kMinusZero : 0;
                // Differs for each operand and kind, and is never zero. A zero payload without the
                // quiet bit would be the pattern of an infinity, not of a signalling NaN.
                const std::uint64_t payload = 0x10 * static_cast<std::uint64_t>(i + 1) + kind;
                if (kind < 2) {
                    // Zeros and infinities: 0 x Inf + Inf, Inf - Inf and the like.
                    bits[i] = (kind == 0 ? kPlusZero : kPlusInf) | sign;
                    continue;
                }
                bits[i] = kPlusInf | sign | payload | (kind < 4 ? kQuiet : 0);
                // Must come before the flag is set below, so that only the first NaN in the order
                // A, B, C fixes the expected bits. A signalling one is expected with its quiet bit
                // added.
                if (!nan)
                    expected = bits[i] | kQuiet;
                nan = true;
                signalling = signalling || kind >= 4;
            }
            // With numbers alone there is no NaN to hand on, and nothing has been worked out to
            // compare with.
            if (!nan)
                continue;
            for (const Rounding mode : kModes) {
                const auto outcome = Operate(fop, mode, bits[0], bits[1], bits[2]);
                SCOPED_TRACE(std::string(machine::FloatOpName(fop)) + " " +
                             std::to_string(bits[0]) + " " + std::to_string(bits[1]) + " " +
                             std::to_string(bits[2]));
                EXPECT_EQ(outcome.bits, expected);
                // A quiet NaN suppresses the invalid that the numbers beside it would raise. In
                // fma, choice 78 is 0 + 1 x 6 + 2 x 36, which is 0 x -Inf plus a quiet NaN: C
                // comes out unchanged and no exception is expected.
                EXPECT_EQ(outcome.exceptions, signalling ? kInvalid : 0u);
            }
        }
    }
}

// The caller's mode and the requested one are opposites, and the caller's pending flag is one that
// 1/3 cannot raise. Leaks in either direction therefore show: 1/3 rounded up would end in 6
// instead of 5, the caller's divide by zero would appear in the outcome, or the division's inexact
// would appear among the caller's flags.
TEST(FloatOperate, LeavesTheCallersModeAndFlags) {
    const int mode = std::fegetround();
    std::fesetround(FE_UPWARD);
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_DIVBYZERO);
    const auto outcome = Operate(FloatOp::Div, Rounding::Down, kOne, kThree, 0);
    // Read straight after the call. The mode and flags are then reset before any check, so a
    // failing expectation does not leave upward rounding to the tests that follow.
    const int up = std::fegetround();
    const int flags = std::fetestexcept(FE_ALL_EXCEPT);
    std::fesetround(mode);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(outcome.bits, 0x3FD5555555555555u);
    EXPECT_EQ(outcome.exceptions, kInexact);
    EXPECT_EQ(up, FE_UPWARD);
    EXPECT_EQ(flags, FE_DIVBYZERO);
}

// There is a text only when the exact value is finite and its decimal expansion ends. 1/5 has one
// although no double equals it, while 1/3 and the root of 2 have none, nor has a result with an
// infinite or NaN operand. Zeros lose their sign: -0 reads "0".
TEST(FloatExact, Texts) {
    const struct {
        FloatOp op;
        std::uint64_t a, b, c;
        std::optional<std::string> exact;
    } cases[] = {
        {FloatOp::Add, kTenth, kFifth, 0,
         "0.3000000000000000166533453693773481063544750213623046875"},
        {FloatOp::Sub, kOne, kOne, 0, "0"},
        {FloatOp::Add, kMinusZero, kMinusZero, 0, "0"},
        {FloatOp::Mul, kMinusOne, kFive, 0, "-5"},
        {FloatOp::Div, kOne, kFive, 0, "0.2"},
        {FloatOp::Div, kMinusOne, 0x4059000000000000, 0, "-0.01"}, // -1 / 100
        {FloatOp::Div, kOne, kThree, 0, std::nullopt},
        {FloatOp::Div, kOne, kPlusZero, 0, std::nullopt},
        {FloatOp::Div, kPlusZero, kThree, 0, "0"},
        {FloatOp::Sqrt, 0x4022000000000000, 0, 0, "3"}, // sqrt 9
        {FloatOp::Sqrt, 0x3FD0000000000000, 0, 0, "0.5"},
        {FloatOp::Sqrt, kTwo, 0, 0, std::nullopt},
        {FloatOp::Sqrt, kMinusOne, 0, 0, std::nullopt},
        {FloatOp::Sqrt, kMinusZero, 0, 0, "0"},
        {FloatOp::Add, kPlusInf, kOne, 0, std::nullopt},
        {FloatOp::Fma, kOne, kOne, kSignalingNan, std::nullopt},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(std::string(machine::FloatOpName(t.op)) + " " + std::to_string(t.a));
        EXPECT_EQ(ExactResultText(t.op, t.a, t.b, t.c), t.exact);
    }
    // 2^-2148, the smallest exact product, has 2148 places and 1502 significant digits.
    const auto smallest = ExactResultText(FloatOp::Mul, kMinSubnormal, kMinSubnormal, 0);
    // Asserted, not expected, because the lines below dereference the optional. The value is
    // 5^2148 / 10^2148, so the text is "0." and 2148 places, 2150 characters, with 2148 - 1502 =
    // 646 zeros in front and a final 5.
    ASSERT_TRUE(smallest);
    EXPECT_EQ(smallest->size(), 2150u);
    EXPECT_EQ(smallest->substr(0, 2 + 646), "0." + std::string(646, '0'));
    EXPECT_EQ(smallest->back(), '5');
}

// Every add, sub, mul and fma of the extreme operands, either sign, against the reference: the
// exact texts' longest integer parts and places, the terms that cancel and those far apart.
TEST(FloatExact, ExtremeOperandsAgainstExactReference) {
    const std::uint64_t magnitudes[] = {kPlusZero,    kMinSubnormal, kMaxSubnormal, kMinNormal,
                                        kBelowOne,    kOne,          kTenth,        Power2(60),
                                        Power2(-600), Power2(900),   kMaxFinite};
    std::vector<std::uint64_t> operands;
    for (const std::uint64_t m : magnitudes) {
        operands.push_back(m);
        operands.push_back(m ^ kMinusZero);
    }
    // The reference's numbers for add, sub, mul and fma. Their exact results always have a finite
    // expansion when the operands are finite; quotients and roots, which may have none, meet the
    // reference in the random runs.
    for (const int op : {0, 1, 2, 5}) {
        const auto fop = static_cast<FloatOp>(op);
        for (const std::uint64_t a : operands) {
            for (const std::uint64_t b : operands) {
                // fma's addend: every third operand.
                for (std::size_t k = 0; k < (op == 5 ? operands.size() : 1); k += 3) {
                    // The operands stand in pairs of plus and minus, so a stride of three
                    // alternates the sign of C: +0, then minus the smallest subnormal, then plus
                    // the smallest normal. The other operations make a single pass with C at 0.
                    const std::uint64_t c = op == 5 ? operands[k] : 0;
                    SCOPED_TRACE(std::string(machine::FloatOpName(fop)) + " " + std::to_string(a) +
                                 " " + std::to_string(b) + " " + std::to_string(c));
                    ASSERT_EQ(ExactResultText(fop, a, b, c), exact_float::ExactText(op, a, b, c));
                }
            }
        }
    }
}

// The error is the rounded result minus the exact one, in ulps, so rounding down gives a negative
// number. It is written to six significant digits with trailing zeros dropped: 1 - 2^53 is
// -9007199254740991 and reads "-9.0072e+15". No error exists when the result is infinite or not a
// number, but overflow held at the largest finite value still has one.
TEST(FloatExact, Errors) {
    const struct {
        FloatOp op;
        Rounding mode;
        std::uint64_t a, b, c;
        std::optional<std::string> error;
    } cases[] = {
        {FloatOp::Add, Rounding::Nearest, kTenth, kFifth, 0, "0.5"},
        {FloatOp::Add, Rounding::Down, kTenth, kFifth, 0, "-0.5"},
        {FloatOp::Div, Rounding::Nearest, kOne, kThree, 0, "-0.333333"},
        {FloatOp::Div, Rounding::Up, kOne, kThree, 0, "0.666667"},
        {FloatOp::Div, Rounding::Nearest, kOne, kFive, 0, "0.4"},
        {FloatOp::Mul, Rounding::Nearest, kThree, kFive, 0, "0"},
        // 1 + 2^-61 to 1 is -2^-9 = -0.001953125, a tie at the sixth digit, to even.
        {FloatOp::Add, Rounding::Nearest, kOne, Power2(-61), 0, "-0.00195312"},
        {FloatOp::Add, Rounding::Up, kOne, Power2(-61), 0, "0.998047"},
        {FloatOp::Add, Rounding::Nearest, kOne, Power2(-100), 0, "-3.55271e-15"},
        {FloatOp::Add, Rounding::Up, kOne, Power2(-100), 0, "1"},
        // 2^1025 - 2^972 rounded to the largest finite value, 2^1024 - 2^971: 1 - 2^53 ulps.
        {FloatOp::Mul, Rounding::Zero, kMaxFinite, kTwo, 0, "-9.0072e+15"},
        {FloatOp::Mul, Rounding::Nearest, kMaxFinite, kTwo, 0, std::nullopt},
        // The largest error: (2^1024 - 2^971) x 2^1074 rounded to 2^1024 - 2^971.
        {FloatOp::Div, Rounding::Zero, kMaxFinite, kMinSubnormal, 0, "-1.82308e+339"},
        {FloatOp::Div, Rounding::Nearest, kOne, kPlusZero, 0, std::nullopt},
        {FloatOp::Sqrt, Rounding::Nearest, kMinusOne, 0, 0, std::nullopt},
        {FloatOp::Sqrt, Rounding::Nearest, 0x4022000000000000, 0, 0, "0"},
        {FloatOp::Sqrt, Rounding::Nearest, kMinusZero, 0, 0, "0"},
        // A product far below the subnormals is 2^-2148 / 2^-1074 of an ulp.
        {FloatOp::Mul, Rounding::Nearest, kMinSubnormal, kMinSubnormal, 0, "-4.94066e-324"},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(std::string(machine::FloatOpName(t.op)) + " " +
                     std::string(machine::RoundingName(t.mode)) + " " + std::to_string(t.a));
        const auto outcome = Operate(t.op, t.mode, t.a, t.b, t.c);
        EXPECT_EQ(UlpErrorText(t.op, t.a, t.b, t.c, outcome.bits), t.error);
    }
}

// Operands that make every path likely: any finite pattern, values near one another (deep
// cancellation, ties), near the ends of the exponent range, and small integers.
std::uint64_t RandomOperand(std::mt19937_64 &random, std::uint64_t near) {
    // The result may be infinite or a NaN when it is taken near another pattern, so callers must
    // filter it.
    const std::uint64_t bits = random();
    switch (random() % 6) {
    case 0:
        // An exponent field of all ones would mean infinity or NaN, so it is cleared, which turns
        // the pattern into a subnormal or a zero.
        return (bits & 0x7FF0000000000000) == 0x7FF0000000000000 ? bits & 0x800FFFFFFFFFFFFF : bits;
    case 1:
        // Steps from -32 to 31 on the raw pattern, wrapping as unsigned. Below a pattern of 0 this
        // runs into the NaNs at the top of the range.
        return near + (bits % 64) - 32; // within 32 steps of the other operand
    case 2:
        return (bits & 0x800FFFFFFFFFFFFF) | (std::uint64_t{bits % 4} << 52); // tiny
    case 3:
        // Exponent fields 2042 to 2045, just under 2046, the largest finite one. The product of
        // two such values overflows.
        return (bits & 0x800FFFFFFFFFFFFF) | (std::uint64_t{2042 + bits % 4} << 52); // huge
    case 4:
        // Integers from -20 to 20, which make exact results, perfect squares and full cancellation
        // likely.
        return std::bit_cast<std::uint64_t>(static_cast<double>(static_cast<int>(bits % 41) - 20));
    default:
        // Magnitudes from 2^-10 to just under 2^10, close enough for their significands to overlap
        // in sums.
        return (bits & 0x800FFFFFFFFFFFFF) | (std::uint64_t{1013 + bits % 20} << 52);
    }
}

// Under the sanitizers the reference and the code run ten times slower.
#ifdef NDEBUG
constexpr int kRandomRuns = 400;
#else
constexpr int kRandomRuns = 60;
#endif

TEST(FloatOperate, RandomAgainstExactReference) {
    // The seed is fixed and the standard defines this engine's output, so a failing run can be
    // repeated.
    std::mt19937_64 random(20261215);
    for (int op = 0; op < machine::kFloatOpCount; ++op) {
        for (int run = 0; run < kRandomRuns; ++run) {
            std::uint64_t a = RandomOperand(random, 0x3FF0000000000000);
            // B may be drawn near A, and C near the xor of both patterns, so the draws must stay
            // in this order.
            std::uint64_t b = RandomOperand(random, a);
            std::uint64_t c = RandomOperand(random, a ^ b);
            if (op == 4 && random() % 2 == 0)
                b = a &= 0x7FFFFFFFFFFFFFFF; // roots mostly of positive values
            if (op == 5 && random() % 3 == 0) {
                // C near -A x B: the fused product's low bits decide.
                const auto product = exact_float::Operate(2, exact_float::kNearest, a, b, 0);
                // C becomes the negated rounded product moved by -2 to 2 steps, so the fused sum
                // is close to the product's own rounding error. A product of +0 moved by -2 wraps
                // to 0x7FFFFFFFFFFFFFFE, a NaN, which the check below drops.
                if (exact_float::IsFinite(product.bits))
                    c = (product.bits ^ 0x8000000000000000) + (random() % 5) - 2;
            }
            // All three must be finite, even for operations that ignore B or C, so fewer than
            // kRandomRuns runs may reach the checks. Infinite and NaN operands have their own
            // tests above.
            if (!exact_float::IsFinite(a) || !exact_float::IsFinite(b) || !exact_float::IsFinite(c))
                continue;
            const auto fop = static_cast<FloatOp>(op);
            SCOPED_TRACE(std::string(machine::FloatOpName(fop)) + " " + std::to_string(a) + " " +
                         std::to_string(b) + " " + std::to_string(c));
            // Checked once per set of operands, since the exact value does not depend on the
            // rounding mode.
            EXPECT_EQ(ExactResultText(fop, a, b, c), exact_float::ExactText(op, a, b, c));
            for (int mode = 0; mode < machine::kRoundingCount; ++mode) {
                const auto expected =
                    exact_float::Operate(op, static_cast<exact_float::Mode>(mode), a, b, c);
                const auto outcome = Operate(fop, kModes[mode], a, b, c);
                EXPECT_EQ(outcome.bits, expected.bits) << "mode " << mode;
                EXPECT_EQ(outcome.exceptions, expected.exceptions) << "mode " << mode;
                // An overflow that stops at the largest finite value still has an error, while one
                // that goes to infinity has none.
                const bool defined = exact_float::IsFinite(expected.bits) &&
                                     (expected.exceptions & (kInvalid | kDivByZero)) == 0;
                // Given the reference's bits, not those of Operate, so a wrong result above does
                // not also fail the error check.
                EXPECT_EQ(UlpErrorText(fop, a, b, c, expected.bits),
                          defined ? exact_float::UlpError(op, a, b, c, expected.bits)
                                  : std::nullopt)
                    << "mode " << mode;
            }
        }
    }
}

// Roots of subnormals, whose significands are short: the error is there for every mode.
TEST(FloatExact, RootErrorsOfSubnormals) {
    // These patterns are small integers times 2^-1074, yet their roots are normal numbers: pattern
    // 1 gives exactly 2^-537, with an error of 0 in each mode. The ulp is therefore that of the
    // root, far larger than the spacing of the operands.
    for (const std::uint64_t a :
         {std::uint64_t{1}, std::uint64_t{3}, std::uint64_t{0x100000001},
          std::uint64_t{0x000FFFFFFFFFFFFF}, std::uint64_t{0x0000000080000003}}) {
        for (int mode = 0; mode < machine::kRoundingCount; ++mode) {
            const auto result = Operate(FloatOp::Sqrt, kModes[mode], a, 0, 0).bits;
            SCOPED_TRACE(std::to_string(a) + " mode " + std::to_string(mode));
            EXPECT_EQ(UlpErrorText(FloatOp::Sqrt, a, 0, 0, result),
                      exact_float::UlpError(4, a, 0, 0, result));
        }
    }
}

// Steps count the doubles passed from A to B, with both zeros as one point and infinity one step
// past the largest finite value. From 2 to 1 is -2^52. From one infinity to the other is 2 x
// 0x7FF0000000000000, too large for a signed 64-bit number. The last column is the highest
// differing bit, or -1 for equal patterns; it is given for NaNs too, which have no step count.
TEST(FloatCompare, Edges) {
    constexpr std::uint64_t kSign = 0x8000000000000000;
    const struct {
        std::uint64_t a, b;
        FloatOrder order;
        std::optional<std::string> steps;
        int first;
    } cases[] = {
        {kPlusZero, kMinusZero, FloatOrder::Equal, "0", 63},
        {kMinusZero, kPlusZero, FloatOrder::Equal, "0", 63},
        {kMinSubnormal | kSign, kMinSubnormal, FloatOrder::Less, "2", 63},
        {kMinSubnormal, kMinusZero, FloatOrder::Greater, "-1", 63},
        {kOne, kOne, FloatOrder::Equal, "0", -1},
        {kOne, kOne + 1, FloatOrder::Less, "1", 0},
        {kTwo, kOne, FloatOrder::Greater, "-4503599627370496", 62},
        {kMaxFinite, kPlusInf, FloatOrder::Less, "1", 52},
        {kPlusInf, kPlusInf, FloatOrder::Equal, "0", -1},
        {kMinusInf, kPlusInf, FloatOrder::Less, "18437736874454810624", 63},
        {kPlusInf, kMinusInf, FloatOrder::Greater, "-18437736874454810624", 63},
        {kMinusInf, kMinusMaxFinite, FloatOrder::Less, "1", 52},
        {kOne, kDefaultNan, FloatOrder::Unordered, std::nullopt, 63},
        {kQuietNan2, kQuietNan2, FloatOrder::Unordered, std::nullopt, -1},
        {kSignalingNan, kPlusInf, FloatOrder::Unordered, std::nullopt, 0},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(std::to_string(t.a) + " " + std::to_string(t.b));
        const auto comparison = CompareFloats(t.a, t.b);
        EXPECT_EQ(comparison.order, t.order);
        EXPECT_EQ(machine::StepsText(comparison), t.steps);
        EXPECT_EQ(comparison.xored, t.a ^ t.b);
        EXPECT_EQ(comparison.firstDifference, t.first);
    }
}

// Walking the counted steps from A with single next-up steps (or their count in one) lands on
// B: checked through numtext's own step functions on nearby random values.
TEST(FloatCompare, StepsWalkFromAToB) {
    std::mt19937_64 random(7);
    for (int run = 0; run < 2000; ++run) {
        const std::uint64_t a = RandomOperand(random, kOne);
        const std::uint64_t b = RandomOperand(random, a);
        if (!exact_float::IsFinite(a) || !exact_float::IsFinite(b))
            continue;
        const auto comparison = CompareFloats(a, b);
        // The step count is a magnitude and its sign is kept apart, so the sign selects the
        // direction of the walk.
        const std::uint64_t reached = comparison.stepsNegative
                                          ? numtext::StepDown(a, comparison.steps)
                                          : numtext::StepUp(a, comparison.steps);
        // The shift drops the sign bits, so the second condition holds only when both are zeros.
        // The two zeros are one point in the count, and a walk may end on the one with the other
        // sign.
        EXPECT_TRUE(reached == b || ((reached | b) << 1) == 0) << a << " " << b;
    }
}

} // namespace
