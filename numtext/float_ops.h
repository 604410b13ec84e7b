#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One IEEE 754 binary64 operation as the processor performs it under a chosen rounding mode,
// set beside its exact real result and the distance between the two in units in the last
// place; and two binary64 patterns compared. Operands and results are raw 64-bit patterns.
namespace numtext {

enum class FloatOp : std::uint8_t { Add, Sub, Mul, Div, Sqrt, Fma };
inline constexpr int kFloatOpCount = 6;

enum class Rounding : std::uint8_t { Nearest, Down, Up, Zero };
inline constexpr int kRoundingCount = 4;

// The exceptions an operation raises, as bits of a set; their order is the order of the bits.
enum FloatException : unsigned {
    kInvalid = 1,
    kDivByZero = 2,
    kOverflow = 4,
    kUnderflow = 8,
    kInexact = 16,
};
inline constexpr int kFloatExceptionCount = 5;

// "add", "sub", "mul", "div", "sqrt", "fma"; "nearest", "down", "up", "zero"; "invalid",
// "divbyzero", "overflow", "underflow", "inexact" (for the bit 1 << index).
std::string_view FloatOpName(FloatOp op) noexcept;
std::optional<FloatOp> FloatOpNamed(std::string_view name) noexcept;
std::string_view RoundingName(Rounding rounding) noexcept;
std::optional<Rounding> RoundingNamed(std::string_view name) noexcept;
std::string_view FloatExceptionName(int index) noexcept;

// How many operands the operation takes: A alone for sqrt, A x B + C for fma, else A and B.
constexpr int OperandCount(FloatOp op) noexcept {
    return op == FloatOp::Sqrt ? 1 : op == FloatOp::Fma ? 3 : 2;
}

struct FloatOutcome {
    std::uint64_t bits;
    unsigned exceptions; // FloatException bits
};

// The processor's result of op on A, B and C (the operands it does not take are ignored)
// under the rounding mode, and the exceptions it raised. The caller's rounding mode and
// exception flags are as they were afterwards.
FloatOutcome Operate(FloatOp op, Rounding rounding, std::uint64_t a, std::uint64_t b,
                     std::uint64_t c) noexcept;

// The exact real result, every digit, positional ("0" for either zero, "-0.1" for -1/10):
// for add, sub, mul and fma of finite operands; for div and sqrt when the quotient or root
// has a finite decimal expansion. Returns 0 (std::nullopt) when there is none.
// Size: the digits of the magnitude times 10^places; a fma below 2^2049 with up to 2148
// places (a product of two subnormals) has at most 617 + 2148 digits, a quotient below 2^2098
// with at most 2119 places at most 632 + 2119; and a sign and a point.
inline constexpr std::size_t kExactResultTextMax = 2767;
std::size_t ExactResultText(FloatOp op, std::uint64_t a, std::uint64_t b, std::uint64_t c,
                            char *out) noexcept;
std::optional<std::string> ExactResultText(FloatOp op, std::uint64_t a, std::uint64_t b,
                                           std::uint64_t c);

// The error of `result` as the result of op, (result - exact) / ulp, ulp being 2^(e - 52) for
// a result in the binade 2^e and 2^-1074 for subnormals and zeros; written as printf's "%.6g"
// writes it, from the exact error correctly rounded to six significant digits (ties to even):
// "0", "-0.333333", "4.44089e-16". Returns 0 (std::nullopt) when an operand the operation
// takes or the result is not finite, and for a division by zero.
// Size: "-1.23457e-939": a nonzero error lies between 2^-3119 (an fma's exact tail far below
// the result's ulp) and 2^1128 (a quotient near 2^2098 rounded to the largest finite value).
inline constexpr std::size_t kUlpErrorTextMax = 13;
std::size_t UlpErrorText(FloatOp op, std::uint64_t a, std::uint64_t b, std::uint64_t c,
                         std::uint64_t result, char *out) noexcept;
std::optional<std::string> UlpErrorText(FloatOp op, std::uint64_t a, std::uint64_t b,
                                        std::uint64_t c, std::uint64_t result);

enum class FloatOrder : std::uint8_t { Less, Equal, Greater, Unordered };

// "less", "equal", "greater", "unordered".
std::string_view FloatOrderName(FloatOrder order) noexcept;

struct FloatComparison {
    FloatOrder order;     // of A to B; unordered when either is a not-a-number
    bool steps_negative;  // B lies below A
    std::uint64_t steps;  // next-up steps from A to B (their magnitude); 0 when unordered
    std::uint64_t xored;  // A xor B
    int first_difference; // the highest bit where A and B differ, -1 when they are equal
};

// A compared with B. The steps count the representable values between them, -0 and +0 as one
// point, so +0 to -0 is 0 steps and -5e-324 to 5e-324 is 2; from -Inf to +Inf is 2^64 - 2^53.
FloatComparison CompareFloats(std::uint64_t a, std::uint64_t b) noexcept;

// The signed steps in decimal, "-18437736874454810624" at most; 0 (std::nullopt) when
// unordered.
inline constexpr std::size_t kStepsTextMax = 21;
std::size_t StepsText(const FloatComparison &comparison, char *out) noexcept;
std::optional<std::string> StepsText(const FloatComparison &comparison);

} // namespace numtext
