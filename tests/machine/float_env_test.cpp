// Whatever floating-point state a caller has set, the operations and the conversions give the
// same bits and exceptions, trap on nothing, and leave that state exactly as it was. The states
// are set on the registers themselves (no <cfenv> call sets flush-to-zero, and mingw-w64's
// fesetenv leaves the SSE register alone), so these tests run on x86-64 only.

#include "machine/conversions.h"
#include "machine/float_ops.h"
#include "numtext/float_formats.h"
#include "numtext/number_format.h"
#include "numtext/readings.h"
#include "numtext/real_read.h"
#include "numtext/real_text.h"

#include "support/exact_float.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
namespace {

using machine::FloatOp;
using machine::FloatOutcome;
using machine::Operate;
using machine::Rounding;

struct X87Environment {
    std::uint16_t control, unused1, status, unused2, tags, unused3;
    std::uint32_t pointers[4];
};

// The registers' state a caller may leave: SSE's whole register, x87's control word and the
// flags of its status word.
struct State {
    std::uint32_t sse;
    std::uint16_t x87Control;
    std::uint16_t x87Flags;

    bool operator==(const State &) const = default;
};

State ReadState() {
    State state{};
    __asm__ volatile("stmxcsr %0" : "=m"(state.sse) : : "memory");
    X87Environment x87;
    __asm__ volatile("fnstenv %0\n\tfldenv %0" : "=m"(x87) : : "memory");
    state.x87Control = x87.control;
    state.x87Flags = x87.status & 0x3F;
    return state;
}

void WriteState(const State &state) {
    X87Environment x87;
    __asm__ volatile("fnstenv %0" : "=m"(x87) : : "memory");
    x87.control = state.x87Control;
    x87.status = static_cast<std::uint16_t>((x87.status & ~0xBFFF) | state.x87Flags);
    __asm__ volatile("fldenv %0" : : "m"(x87) : "memory");
    __asm__ volatile("ldmxcsr %0" : : "m"(state.sse) : "memory");
}

// The defaults: every exception masked, no flush, no flag, to nearest; x87 in 64-bit
// significands.
constexpr State kDefaults{0x1F80, 0x037F, 0};

constexpr std::uint32_t kFlushToZero = 0x8000, kDenormalsAreZero = 0x0040;
constexpr std::uint32_t kSseMasks = 0x1F80, kSseUp = 0x4000, kSseZero = 0x6000;
constexpr std::uint16_t kX87Masks = 0x003F, kX87Down = 0x0400, kX87Single = 0x0000;

// Callers' states, each kept and given back as it was. With an exception unmasked no flag of
// it may be pending, or the caller's own next instruction would trap: the flags set here are
// masked ones, in one register and not the other.
const struct {
    const char *name;
    State state;
} kHostile[] = {
    {"flush to zero, denormals are zero",
     {kSseMasks | kFlushToZero | kDenormalsAreZero, 0x037F, 0}},
    {"every SSE exception unmasked, toward zero", {kSseZero, 0x037F, 0}},
    {"every x87 exception unmasked, down, single precision",
     {kSseMasks,
      static_cast<std::uint16_t>((0x037F & ~kX87Masks & ~0x0300) | kX87Down | kX87Single), 0}},
    {"an SSE flag only (overflow), upward, flushing",
     {kSseMasks | kSseUp | kFlushToZero | 0x08, 0x037F, 0}},
    {"an x87 flag only (divide by zero)", {kSseMasks, 0x037F, 0x04}},
    {"everything at once", {kFlushToZero | kDenormalsAreZero | kSseUp, 0x0040 | kX87Down, 0}},
};

constexpr std::uint64_t kOne = 0x3FF0000000000000, kHalf = 0x3FE0000000000000;
constexpr std::uint64_t kMinNormal = 0x0010000000000000, kMinSubnormal = 1;
constexpr std::uint64_t kMaxFinite = 0x7FEFFFFFFFFFFFFF, kPlusInf = 0x7FF0000000000000;
constexpr std::uint64_t kSignalingNan = 0x7FF0000000000001, kThree = 0x4008000000000000;

// Operations where flushing, reading subnormals as zero, a trap or the caller's mode would
// show: subnormal results and operands, every exception.
struct Operation {
    FloatOp op;
    Rounding rounding;
    std::uint64_t a, b, c;
};
const Operation kOperations[] = {
    {FloatOp::Mul, Rounding::Nearest, kMinNormal, kHalf, 0},     // 2^-1023, exact
    {FloatOp::Add, Rounding::Nearest, kMinSubnormal, 0, 0},      // a subnormal operand
    {FloatOp::Mul, Rounding::Nearest, kMinSubnormal, kThree, 0}, // 3 x 2^-1074
    {FloatOp::Div, Rounding::Up, kMinSubnormal, kThree, 0},      // underflow, inexact
    {FloatOp::Sqrt, Rounding::Nearest, kMinSubnormal, 0, 0},     // 2^-537, exact
    {FloatOp::Fma, Rounding::Nearest, kMinSubnormal, kOne, kMinSubnormal},
    {FloatOp::Fma, Rounding::Down, kMinNormal, 0xBFEFFFFFFFFFFFFF, 0},
    {FloatOp::Mul, Rounding::Nearest, kMaxFinite, kThree, 0},  // overflow
    {FloatOp::Div, Rounding::Nearest, kOne, 0, 0},             // divide by zero
    {FloatOp::Sub, Rounding::Nearest, kPlusInf, kPlusInf, 0},  // invalid
    {FloatOp::Add, Rounding::Nearest, kSignalingNan, kOne, 0}, // invalid, a NaN operand
    {FloatOp::Div, Rounding::Zero, kOne, kThree, 0},           // inexact
};

std::vector<FloatOutcome> Outcomes(bool libraryFma) {
    std::vector<FloatOutcome> outcomes;
    for (const Operation &o : kOperations)
        outcomes.push_back(libraryFma && o.op == FloatOp::Fma
                               ? machine::OperateWithLibraryFma(o.rounding, o.a, o.b, o.c)
                               : Operate(o.op, o.rounding, o.a, o.b, o.c));
    return outcomes;
}

TEST(FloatEnvironment, OperationsIgnoreAndKeepTheCallersState) {
    const State before = ReadState();
    WriteState(kDefaults);
    for (const bool libraryFma : {false, true}) {
        SCOPED_TRACE(libraryFma ? "the library's fma" : "the instructions");
        const std::vector<FloatOutcome> expected = Outcomes(libraryFma);
        ASSERT_EQ(ReadState(), kDefaults);
        // Spot checks that the reference is the IEEE one.
        EXPECT_EQ(expected[0].bits, 0x0008000000000000u);
        EXPECT_EQ(expected[0].exceptions, 0u);
        EXPECT_EQ(expected[1].bits, kMinSubnormal);
        EXPECT_EQ(expected[3].exceptions, machine::kUnderflow | machine::kInexact);
        for (const auto &hostile : kHostile) {
            SCOPED_TRACE(hostile.name);
            WriteState(hostile.state);
            const std::vector<FloatOutcome> outcomes = Outcomes(libraryFma);
            const State after = ReadState();
            WriteState(kDefaults);
            EXPECT_EQ(after, hostile.state);
            for (std::size_t i = 0; i < outcomes.size(); ++i) {
                EXPECT_EQ(outcomes[i].bits, expected[i].bits) << "operation " << i;
                EXPECT_EQ(outcomes[i].exceptions, expected[i].exceptions) << "operation " << i;
            }
        }
    }
    WriteState(before);
}

// Random operands, subnormal ones often, under flushing and unmasked exceptions against the
// exact reference.
TEST(FloatEnvironment, RandomOperationsUnderTheWorstState) {
    const State before = ReadState();
    std::mt19937_64 random(0xF7DA2);
    const auto operand = [&] {
        const std::uint64_t bits = random();
        switch (random() % 4) {
        case 0:
            return bits & 0x800FFFFFFFFFFFFF; // subnormal
        case 1:
            return (bits & 0x801FFFFFFFFFFFFF) + 0x0010000000000000; // near the smallest normal
        case 2:
            return (bits & 0x83FFFFFFFFFFFFFF) + 0x3C00000000000000; // around 1
        default:
            return bits & 0xFFEFFFFFFFFFFFFF;
        }
    };
    for (int run = 0; run < 8000; ++run) {
        const std::uint64_t a = operand(), b = operand(), c = operand();
        const int op = static_cast<int>(random() % machine::kFloatOpCount);
        const int mode = static_cast<int>(random() % machine::kRoundingCount);
        const auto expected =
            exact_float::Operate(op, static_cast<exact_float::Mode>(mode), a, b, c);
        WriteState(kHostile[5].state);
        const FloatOutcome outcome =
            Operate(static_cast<FloatOp>(op), static_cast<Rounding>(mode), a, b, c);
        const State after = ReadState();
        WriteState(kDefaults);
        ASSERT_EQ(after, kHostile[5].state);
        ASSERT_EQ(outcome.bits, expected.bits) << op << " " << a << " " << b << " " << c;
        ASSERT_EQ(outcome.exceptions, expected.exceptions)
            << op << " " << a << " " << b << " " << c;
    }
    WriteState(before);
}

// The readers and writers, and the conversions: under flushing, with subnormals read as zero
// and with every exception unmasked they give what they give under the defaults, and trap on
// nothing.
TEST(FloatEnvironment, ConversionsIgnoreTheCallersState) {
    const State before = ReadState();
    std::mt19937_64 random(0xC0417);
    std::vector<std::uint64_t> patterns = {
        0,          1,        0x000FFFFFFFFFFFFF, 0x0010000000000000, 0x3FB999999999999A,
        kMaxFinite, kPlusInf, kSignalingNan};
    for (int i = 0; i < 2000; ++i)
        patterns.push_back(random() >> (random() % 2 == 0 ? 0 : 11));
    const auto convert = [&](std::uint64_t bits) {
        const std::string real = numtext::RealText(bits, numtext::kWindowFormat);
        const std::string exact = numtext::ExactText(bits);
        std::string texts = real + "|" + exact + "|" + numtext::HexFloatText(bits) + "|";
        texts += numtext::ShortestText(bits) + "|" + numtext::RoundTripText(bits).value_or("-");
        texts += std::to_string(numtext::ReadReal(real, 0, numtext::kWindowFormat)) + "|";
        for (const auto format :
             {numtext::FloatFormat::f64, numtext::FloatFormat::f32, numtext::FloatFormat::f16,
              numtext::FloatFormat::bf16, numtext::FloatFormat::e4m3})
            texts += std::to_string(numtext::ReadFloat(format, exact).value_or(1)) + "|";
        // The conversions between binary64, the narrower formats and the integers.
        for (int rule = 0; rule < machine::kIntRuleCount; ++rule)
            for (int type = 0; type < machine::kIntTypeCount; ++type) {
                const auto outcome = machine::ToInteger(static_cast<machine::IntRule>(rule),
                                                        static_cast<machine::IntType>(type), bits);
                texts += std::to_string(static_cast<int>(outcome.kind)) + ":" +
                         std::to_string(outcome.bits) + ",";
            }
        for (int mode = 0; mode < machine::kRoundingCount; ++mode) {
            const auto rounding = static_cast<Rounding>(mode);
            for (int narrowing = 0; narrowing < machine::kNarrowingCount; ++narrowing) {
                const FloatOutcome outcome =
                    machine::Narrow(static_cast<machine::Narrowing>(narrowing), rounding, bits);
                texts += std::to_string(outcome.bits) + ":" + std::to_string(outcome.exceptions);
            }
            for (const bool isUnsigned : {false, true}) {
                const FloatOutcome outcome =
                    machine::FromInteger(bits, isUnsigned, numtext::FloatFormat::f32, rounding);
                texts += std::to_string(outcome.bits) + ":" + std::to_string(outcome.exceptions);
            }
        }
        return texts;
    };
    WriteState(kDefaults);
    std::vector<std::string> expected;
    for (const std::uint64_t bits : patterns)
        expected.push_back(convert(bits));
    for (const auto &hostile : kHostile) {
        SCOPED_TRACE(hostile.name);
        WriteState(hostile.state);
        std::vector<std::string> texts;
        for (const std::uint64_t bits : patterns)
            texts.push_back(convert(bits));
        const State after = ReadState();
        WriteState(kDefaults);
        EXPECT_EQ(after, hostile.state);
        EXPECT_EQ(texts, expected);
    }
    WriteState(before);
}

} // namespace
#endif
