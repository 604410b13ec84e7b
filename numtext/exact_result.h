#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The exact real result of a binary64 operation as decimal text, and a rounded result's
// distance from it in units in the last place, from exact integer arithmetic on the operands.
// Operands and results are raw 64-bit patterns; machine/float_ops.h computes the rounded
// result as the processor does.
namespace numtext {

enum class FloatOp : std::uint8_t { Add, Sub, Mul, Div, Sqrt, Fma };
inline constexpr int kFloatOpCount = static_cast<int>(FloatOp::Fma) + 1;

// How many operands the operation takes: A alone for sqrt, A x B + C for fma, else A and B.
// (machine/float_ops.h holds the table of the operations; the count is here because the exact
// texts need it.)
constexpr int OperandCount(FloatOp op) noexcept {
    switch (op) {
    case FloatOp::Add:
    case FloatOp::Sub:
    case FloatOp::Mul:
    case FloatOp::Div:
        return 2;
    case FloatOp::Sqrt:
        return 1;
    case FloatOp::Fma:
        return 3;
    }
    return 2; // not reached: the switch names every operation
}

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

} // namespace numtext
