#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/float_ops.h"
#include "numtext/float_formats.h"

// What each processor and each language makes of the pattern when it changes type: its binary64
// to an integer type, its binary64 narrowed to a smaller floating format under a rounding mode,
// and the pattern as a 64-bit integer to binary64 and binary32. Worked out with integer
// arithmetic only, so the answers are the same on every machine and in any floating-point state.
namespace machine {

// ---- Binary64 to an integer type ---------------------------------------------------------

enum class IntType : std::uint8_t { i8, i16, i32, i64, u8, u16, u32, u64 };
inline constexpr int kIntTypeCount = static_cast<int>(IntType::u64) + 1;

constexpr int IntWidth(IntType type) noexcept {
    return 8 << (static_cast<int>(type) & 3);
}
constexpr bool IsSigned(IntType type) noexcept {
    return static_cast<int>(type) < 4;
}

// Whose conversion: a language's rule or a processor's instruction.
enum class IntRule : std::uint8_t { c, x86, arm64, riscv, wasm, wasm_sat, java, rust, dotnet, js };
inline constexpr int kIntRuleCount = static_cast<int>(IntRule::js) + 1;

// "i8" .. "u64"; "c", "x86", "arm64", "riscv", "wasm", "wasm_sat", "java", "rust", "dotnet", "js".
std::string_view IntTypeName(IntType type) noexcept;
std::optional<IntType> IntTypeNamed(std::string_view name) noexcept;
std::string_view IntRuleName(IntRule rule) noexcept;
std::optional<IntRule> IntRuleNamed(std::string_view name) noexcept;

enum class IntResultKind : std::uint8_t {
    Value,     // bits holds it
    Trap,      // the conversion stops the program (WebAssembly)
    Undefined, // the language gives no meaning to the conversion (C and C++)
    Absent,    // the row has no conversion to that type
};

struct IntOutcome {
    IntResultKind kind;
    std::uint64_t bits; // the value in the type's two's complement, in the low IntWidth bits
};

// The value of an outcome's bits for a signed type (an unsigned type's value is the bits).
constexpr std::int64_t SignedValue(IntType type, std::uint64_t bits) noexcept {
    const int width = IntWidth(type);
    const std::uint64_t sign = std::uint64_t{1} << (width - 1);
    const std::uint64_t low = width == 64 ? bits : bits & ((sign << 1) - 1);
    // (low ^ sign) - sign extends the sign without a signed overflow.
    return static_cast<std::int64_t>((low ^ sign) - sign);
}

// The binary64 pattern converted by the rule to the type.
IntOutcome ToInteger(IntRule rule, IntType type, std::uint64_t pattern) noexcept;

// The IEEE exceptions of the conversion, the same on every processor: invalid when the value is
// a not-a-number, infinite, or out of the type's range once truncated toward zero; otherwise
// inexact when a fraction was dropped.
unsigned IntegerExceptions(IntType type, std::uint64_t pattern) noexcept;

// ---- Binary64 to a narrower floating format ----------------------------------------------

enum class Narrowing : std::uint8_t {
    f32,
    f16,
    bf16,
    e5m2,
    e4m3,
    e5m2_sat, // an infinite result, and e4m3's overflow not-a-number, become the largest value
    e4m3_sat,
    f16_via_f32, // rounded to binary32 first, then again in the same mode
    bf16_via_f32,
};
inline constexpr int kNarrowingCount = static_cast<int>(Narrowing::bf16_via_f32) + 1;

// "f32", "f16", "bf16", "e5m2", "e4m3", "e5m2_sat", "e4m3_sat", "f16_via_f32", "bf16_via_f32".
std::string_view NarrowingName(Narrowing narrowing) noexcept;
std::optional<Narrowing> NarrowingNamed(std::string_view name) noexcept;
// The format of the result.
numtext::FloatFormat NarrowedFormat(Narrowing narrowing) noexcept;

// The binary64 pattern rounded to the format as IEEE 754 rounds (tininess after rounding),
// with the exceptions raised; the result's bits in the low bits. A not-a-number keeps its sign
// and the top of its payload, made quiet; a signalling one raises invalid.
FloatOutcome Narrow(Narrowing narrowing, Rounding rounding, std::uint64_t pattern) noexcept;

// ---- A 64-bit integer to binary64 or binary32 ----------------------------------------------

// The pattern read as int64 (or uint64 when isUnsigned) rounded to binary64 or binary32 (any
// other format is taken as binary32); inexact is the only exception.
FloatOutcome FromInteger(std::uint64_t pattern, bool isUnsigned, numtext::FloatFormat format,
                         Rounding rounding) noexcept;

// ---- Everything at once ----------------------------------------------------------------------

struct Conversions {
    std::array<std::array<IntOutcome, kIntTypeCount>, kIntRuleCount> toInteger;
    std::array<unsigned, kIntTypeCount> integerExceptions;
    std::array<std::array<FloatOutcome, kRoundingCount>, kNarrowingCount> toFloat;
    // [0 int64, 1 uint64][0 binary64, 1 binary32][rounding]
    std::array<std::array<std::array<FloatOutcome, kRoundingCount>, 2>, 2> fromInteger;
};

Conversions ConvertAll(std::uint64_t pattern) noexcept;

} // namespace machine
