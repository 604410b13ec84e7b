#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numtext/exact_result.h"

// One IEEE 754 binary64 operation as the processor performs it under a chosen rounding mode,
// with the exceptions it raises; and two binary64 patterns compared. Operands and results are
// raw 64-bit patterns. The exact real result beside it is number text: numtext/exact_result.h.
namespace machine {

using numtext::FloatOp;
using numtext::kFloatOpCount;
using numtext::OperandCount;

enum class Rounding : std::uint8_t { Nearest, Down, Up, Zero };
inline constexpr int kRoundingCount = static_cast<int>(Rounding::Zero) + 1;

// The exceptions an operation raises, as bits of a set; their order is the order of the bits.
enum FloatException : unsigned {
    kInvalid = 1,
    kDivByZero = 2,
    kOverflow = 4,
    kUnderflow = 8,
    kInexact = 16,
};
inline constexpr int kFloatExceptionCount = 5;

// The tables of the operations, the rounding modes and the exceptions, in the order of their
// enumerators (of their bits for the exceptions), with the names quadra-cli's options and
// records spell them with. A row added without its enumerator, or the other way round, fails
// the checks below.
struct FloatOpRow {
    FloatOp op;
    std::string_view name;
};
inline constexpr std::array<FloatOpRow, kFloatOpCount> kFloatOps = {{
    {FloatOp::Add, "add"},
    {FloatOp::Sub, "sub"},
    {FloatOp::Mul, "mul"},
    {FloatOp::Div, "div"},
    {FloatOp::Sqrt, "sqrt"},
    {FloatOp::Fma, "fma"},
}};

struct RoundingRow {
    Rounding rounding;
    std::string_view name;
};
inline constexpr std::array<RoundingRow, kRoundingCount> kRoundings = {{
    {Rounding::Nearest, "nearest"},
    {Rounding::Down, "down"},
    {Rounding::Up, "up"},
    {Rounding::Zero, "zero"},
}};

struct FloatExceptionRow {
    FloatException exception;
    std::string_view name;
};
inline constexpr std::array<FloatExceptionRow, kFloatExceptionCount> kFloatExceptions = {{
    {kInvalid, "invalid"},
    {kDivByZero, "divbyzero"},
    {kOverflow, "overflow"},
    {kUnderflow, "underflow"},
    {kInexact, "inexact"},
}};

static_assert([] {
    for (std::size_t i = 0; i < kFloatOps.size(); ++i)
        if (static_cast<std::size_t>(kFloatOps[i].op) != i || kFloatOps[i].name.empty())
            return false;
    for (std::size_t i = 0; i < kRoundings.size(); ++i)
        if (static_cast<std::size_t>(kRoundings[i].rounding) != i || kRoundings[i].name.empty())
            return false;
    for (std::size_t i = 0; i < kFloatExceptions.size(); ++i)
        if (kFloatExceptions[i].exception != 1u << i || kFloatExceptions[i].name.empty())
            return false;
    return true;
}());

// "add", "sub", "mul", "div", "sqrt", "fma"; "nearest", "down", "up", "zero"; "invalid",
// "divbyzero", "overflow", "underflow", "inexact" (for the bit 1 << index).
constexpr std::string_view FloatOpName(FloatOp op) noexcept {
    return kFloatOps[static_cast<std::size_t>(op)].name;
}
std::optional<FloatOp> FloatOpNamed(std::string_view name) noexcept;
constexpr std::string_view RoundingName(Rounding rounding) noexcept {
    return kRoundings[static_cast<std::size_t>(rounding)].name;
}
std::optional<Rounding> RoundingNamed(std::string_view name) noexcept;
constexpr std::string_view FloatExceptionName(int index) noexcept {
    return kFloatExceptions[static_cast<std::size_t>(index)].name;
}

struct FloatOutcome {
    std::uint64_t bits;
    unsigned exceptions; // FloatException bits
};

// The processor's result of op on A, B and C (the operands it does not take are ignored)
// under the rounding mode, and the exceptions it raised. Whatever floating-point state the
// caller has set (mode, flags, unmasked exceptions, flush-to-zero, denormals-are-zero), the
// operation runs in the IEEE defaults, nothing traps, and the caller's state is as it was
// afterwards, flags included. On an x86-64 processor without the FMA extension, fma is the
// library's std::fma, correctly rounded as well; which not-a-number it returns when several
// operands are one is then the library's choice, not A's first.
FloatOutcome Operate(FloatOp op, Rounding rounding, std::uint64_t a, std::uint64_t b,
                     std::uint64_t c) noexcept;

// fma as Operate runs it on a processor without the FMA extension: by the library's fma, on
// any processor, so that the two ways can be compared.
FloatOutcome OperateWithLibraryFma(Rounding rounding, std::uint64_t a, std::uint64_t b,
                                   std::uint64_t c) noexcept;

enum class FloatOrder : std::uint8_t { Less, Equal, Greater, Unordered };

// "less", "equal", "greater", "unordered".
std::string_view FloatOrderName(FloatOrder order) noexcept;

struct FloatComparison {
    FloatOrder order;    // of A to B; unordered when either is a not-a-number
    bool stepsNegative;  // B lies below A
    std::uint64_t steps; // next-up steps from A to B (their magnitude); 0 when unordered
    std::uint64_t xored; // A xor B
    int firstDifference; // the highest bit where A and B differ, -1 when they are equal
};

// A compared with B. The steps count the representable values between them, -0 and +0 as one
// point, so +0 to -0 is 0 steps and -5e-324 to 5e-324 is 2; from -Inf to +Inf is 2^64 - 2^53.
FloatComparison CompareFloats(std::uint64_t a, std::uint64_t b) noexcept;

// The signed steps in decimal, "-18437736874454810624" at most; 0 (std::nullopt) when
// unordered.
inline constexpr std::size_t kStepsTextMax = 21;
std::size_t StepsText(const FloatComparison &comparison, char *out) noexcept;
std::optional<std::string> StepsText(const FloatComparison &comparison);

} // namespace machine
