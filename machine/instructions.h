#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The status flags that x86 integer instructions leave, worked out without running them: the
// pattern's low W bits are operand A, the addend's low W bits operand B.
namespace machine {

enum class Op : std::uint8_t {
    Add,
    Adc,
    Sub,
    Sbb,
    Cmp,
    And,
    Or,
    Xor,
    Test,
    Neg,
    Inc,
    Dec,
    Shl,
    Shr,
    Sar,
    Rol,
    Ror,
    Mul,
    Imul,
};
inline constexpr std::size_t kOpCount = 19;
inline constexpr std::array<std::string_view, kOpCount> kOpNames = {
    "add", "adc", "sub", "sbb", "cmp", "and", "or",  "xor", "test", "neg",
    "inc", "dec", "shl", "shr", "sar", "rol", "ror", "mul", "imul"};

// The operation of a mnemonic as kOpNames spells it, or nothing.
std::optional<Op> OpNamed(std::string_view name) noexcept;
constexpr std::string_view OpName(Op op) noexcept {
    return kOpNames[static_cast<std::size_t>(op)];
}

// Operand widths in bits; any other width is taken as 64.
inline constexpr std::array<unsigned, 4> kWidths = {8, 16, 32, 64};
constexpr bool IsWidth(unsigned width) noexcept {
    return width == 8 || width == 16 || width == 32 || width == 64;
}

enum class Flag : std::uint8_t { CF, OF, ZF, SF, PF, AF };
inline constexpr std::size_t kFlagCount = 6;
inline constexpr std::array<std::string_view, kFlagCount> kFlagNames = {"CF", "OF", "ZF",
                                                                        "SF", "PF", "AF"};

// What an instruction does to one flag: sets it to 0 or 1, leaves it undefined (the manuals
// promise no value) or leaves it as it was.
enum class FlagState : std::uint8_t { Clear, Set, Undefined, Unchanged };
using FlagStates = std::array<FlagState, kFlagCount>;

constexpr bool IsKnown(FlagState state) noexcept {
    return state == FlagState::Clear || state == FlagState::Set;
}

// One instruction run on the two operands.
struct Execution {
    Op op;
    unsigned width;
    bool carry_in;        // what adc and sbb add or take away; false for the others
    bool uses_b;          // false for neg, inc and dec
    bool has_count;       // shifts and rotates
    unsigned count;       // B masked as the processor masks CL (5 bits, 6 at 64 bits)
    bool has_high;        // mul and imul
    std::uint64_t a, b;   // the operands, W bits each
    std::uint64_t result; // what the destination receives (cmp and test compute it only)
    std::uint64_t high;   // mul and imul: the high half of the double-width product
    FlagStates flags;

    FlagState Of(Flag flag) const noexcept { return flags[static_cast<std::size_t>(flag)]; }
};

// Runs op at this width. carry_in counts for adc and sbb only.
Execution Execute(Op op, unsigned width, std::uint64_t pattern, std::uint64_t addend,
                  bool carry_in = false) noexcept;

// The sixteen conditions of the conditional jumps, in the processor's encoding order.
enum class Condition : std::uint8_t { O, NO, B, AE, E, NE, BE, A, S, NS, P, NP, L, GE, LE, G };
inline constexpr std::size_t kConditionCount = 16;

struct ConditionInfo {
    std::string_view name;       // "B"
    std::string_view aliases;    // "C/NAE", empty when there are none
    std::string_view test;       // "CF = 1"
    std::string_view comparison; // after cmp or sub: "a < b (non signé)", empty if none
};
inline constexpr std::array<ConditionInfo, kConditionCount> kConditions = {{
    {"O", "", "OF = 1", ""},
    {"NO", "", "OF = 0", ""},
    {"B", "C/NAE", "CF = 1", "a < b (non signé)"},
    {"AE", "NB/NC", "CF = 0", "a >= b (non signé)"},
    {"E", "Z", "ZF = 1", "a == b"},
    {"NE", "NZ", "ZF = 0", "a != b"},
    {"BE", "NA", "CF = 1 ou ZF = 1", "a <= b (non signé)"},
    {"A", "NBE", "CF = 0 et ZF = 0", "a > b (non signé)"},
    {"S", "", "SF = 1", ""},
    {"NS", "", "SF = 0", ""},
    {"P", "PE", "PF = 1", ""},
    {"NP", "PO", "PF = 0", ""},
    {"L", "NGE", "SF ≠ OF", "a < b (signé)"},
    {"GE", "NL", "SF = OF", "a >= b (signé)"},
    {"LE", "NG", "ZF = 1 ou SF ≠ OF", "a <= b (signé)"},
    {"G", "NLE", "ZF = 0 et SF = OF", "a > b (signé)"},
}};

constexpr const ConditionInfo &InfoOf(Condition condition) noexcept {
    return kConditions[static_cast<std::size_t>(condition)];
}

enum class Truth : std::uint8_t { False, True, Unknown };

// Whether the condition holds; unknown as soon as a flag it reads is undefined or unchanged,
// since the instruction alone does not say what that flag holds.
Truth Evaluate(Condition condition, const FlagStates &flags) noexcept;

// Whether the conditions mean a comparison of A and B after this instruction.
constexpr bool Compares(Op op) noexcept {
    return op == Op::Cmp || op == Op::Sub;
}

} // namespace machine
