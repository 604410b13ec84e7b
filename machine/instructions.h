#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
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

// What an instruction computes: the family its flags' rules, and its texts, are chosen by.
enum class OpKind : std::uint8_t { Sum, Difference, Logic, Shift, Rotate, Product };

// One row of the instruction table.
struct OpInfo {
    Op op;
    std::string_view name; // the mnemonic, as quadra-cli's --op and the records spell it
    OpKind kind;
    bool usesB;      // false for neg, inc and dec, which ignore B
    bool takesCarry; // adc and sbb: the CF from before the instruction counts
    bool stores;     // false for cmp and test, which compute the result for the flags only
    bool compares;   // after cmp and sub the conditions mean a comparison of A with B
};

// One row per enumerator, in their order: a new instruction is a new row, and Op's last
// enumerator here.
inline constexpr std::size_t kOpCount = static_cast<std::size_t>(Op::Imul) + 1;
inline constexpr std::array<OpInfo, kOpCount> kOps = {{
    //                          usesB takesCarry stores compares
    {Op::Add, "add", OpKind::Sum, true, false, true, false},
    {Op::Adc, "adc", OpKind::Sum, true, true, true, false},
    {Op::Sub, "sub", OpKind::Difference, true, false, true, true},
    {Op::Sbb, "sbb", OpKind::Difference, true, true, true, false},
    {Op::Cmp, "cmp", OpKind::Difference, true, false, false, true},
    {Op::And, "and", OpKind::Logic, true, false, true, false},
    {Op::Or, "or", OpKind::Logic, true, false, true, false},
    {Op::Xor, "xor", OpKind::Logic, true, false, true, false},
    {Op::Test, "test", OpKind::Logic, true, false, false, false},
    {Op::Neg, "neg", OpKind::Difference, false, false, true, false},
    {Op::Inc, "inc", OpKind::Sum, false, false, true, false},
    {Op::Dec, "dec", OpKind::Difference, false, false, true, false},
    {Op::Shl, "shl", OpKind::Shift, true, false, true, false},
    {Op::Shr, "shr", OpKind::Shift, true, false, true, false},
    {Op::Sar, "sar", OpKind::Shift, true, false, true, false},
    {Op::Rol, "rol", OpKind::Rotate, true, false, true, false},
    {Op::Ror, "ror", OpKind::Rotate, true, false, true, false},
    {Op::Mul, "mul", OpKind::Product, true, false, true, false},
    {Op::Imul, "imul", OpKind::Product, true, false, true, false},
}};

namespace detail {
// Row i describes the enumerator i, and no row is left empty.
constexpr bool RowsInOrder() noexcept {
    for (std::size_t i = 0; i < kOpCount; ++i)
        if (kOps[i].op != static_cast<Op>(i) || kOps[i].name.empty())
            return false;
    return true;
}
} // namespace detail
static_assert(detail::RowsInOrder(), "kOps needs one row per Op, in the enumerators' order");

constexpr const OpInfo &InfoOf(Op op) noexcept {
    return kOps[static_cast<std::size_t>(op)];
}
constexpr std::string_view OpName(Op op) noexcept {
    return InfoOf(op).name;
}
// Shifts and rotates take B as a count.
constexpr bool HasCount(Op op) noexcept {
    return InfoOf(op).kind == OpKind::Shift || InfoOf(op).kind == OpKind::Rotate;
}
// Whether the conditions mean a comparison of A and B after this instruction.
constexpr bool Compares(Op op) noexcept {
    return InfoOf(op).compares;
}

// The mnemonics in the table's order.
inline constexpr std::array<std::string_view, kOpCount> kOpNames = [] {
    std::array<std::string_view, kOpCount> names{};
    for (std::size_t i = 0; i < kOpCount; ++i)
        names[i] = kOps[i].name;
    return names;
}();

// The operation of a mnemonic as the table spells it, or nothing.
std::optional<Op> OpNamed(std::string_view name) noexcept;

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
    bool carryIn;         // what adc and sbb add or take away; false for the others
    bool usesB;           // false for neg, inc and dec
    bool hasCount;        // shifts and rotates
    unsigned count;       // B masked as the processor masks CL (5 bits, 6 at 64 bits)
    bool hasHigh;         // mul and imul
    std::uint64_t a, b;   // the operands, W bits each
    std::uint64_t result; // what the destination receives (cmp and test compute it only)
    std::uint64_t high;   // mul and imul: the high half of the double-width product
    FlagStates flags;

    FlagState Of(Flag flag) const noexcept { return flags[static_cast<std::size_t>(flag)]; }
};

// Runs op at this width. carryIn counts for adc and sbb only.
Execution Execute(Op op, unsigned width, std::uint64_t pattern, std::uint64_t addend,
                  bool carryIn = false) noexcept;

// The sixteen conditions of the conditional jumps, in the processor's encoding order: in
// pairs, the odd one the negation of the even one before it.
enum class Condition : std::uint8_t { O, NO, B, AE, E, NE, BE, A, S, NS, P, NP, L, GE, LE, G };
inline constexpr std::size_t kConditionCount = static_cast<std::size_t>(Condition::G) + 1;

// A set of flags, one bit per Flag.
using FlagSet = std::uint8_t;
constexpr FlagSet FlagsOf(std::initializer_list<Flag> flags) noexcept {
    FlagSet set = 0;
    for (const Flag flag : flags)
        set = static_cast<FlagSet>(set | 1U << static_cast<unsigned>(flag));
    return set;
}

// One row of the condition table.
struct ConditionInfo {
    Condition condition;
    std::string_view name;    // "B"
    std::string_view aliases; // "C/NAE", empty when there are none
    FlagSet reads;            // the flags it tests
};
inline constexpr std::array<ConditionInfo, kConditionCount> kConditions = {{
    {Condition::O, "O", "", FlagsOf({Flag::OF})},
    {Condition::NO, "NO", "", FlagsOf({Flag::OF})},
    {Condition::B, "B", "C/NAE", FlagsOf({Flag::CF})},
    {Condition::AE, "AE", "NB/NC", FlagsOf({Flag::CF})},
    {Condition::E, "E", "Z", FlagsOf({Flag::ZF})},
    {Condition::NE, "NE", "NZ", FlagsOf({Flag::ZF})},
    {Condition::BE, "BE", "NA", FlagsOf({Flag::CF, Flag::ZF})},
    {Condition::A, "A", "NBE", FlagsOf({Flag::CF, Flag::ZF})},
    {Condition::S, "S", "", FlagsOf({Flag::SF})},
    {Condition::NS, "NS", "", FlagsOf({Flag::SF})},
    {Condition::P, "P", "PE", FlagsOf({Flag::PF})},
    {Condition::NP, "NP", "PO", FlagsOf({Flag::PF})},
    {Condition::L, "L", "NGE", FlagsOf({Flag::SF, Flag::OF})},
    {Condition::GE, "GE", "NL", FlagsOf({Flag::SF, Flag::OF})},
    {Condition::LE, "LE", "NG", FlagsOf({Flag::ZF, Flag::SF, Flag::OF})},
    {Condition::G, "G", "NLE", FlagsOf({Flag::ZF, Flag::SF, Flag::OF})},
}};

namespace detail {
constexpr bool ConditionRowsInOrder() noexcept {
    for (std::size_t i = 0; i < kConditionCount; ++i)
        if (kConditions[i].condition != static_cast<Condition>(i) || kConditions[i].name.empty() ||
            kConditions[i].reads == 0)
            return false;
    return true;
}
} // namespace detail
static_assert(detail::ConditionRowsInOrder(),
              "kConditions needs one row per Condition, in the enumerators' order");

constexpr const ConditionInfo &InfoOf(Condition condition) noexcept {
    return kConditions[static_cast<std::size_t>(condition)];
}

enum class Truth : std::uint8_t { False, True, Unknown };

// Whether the condition holds, decided by the flags that hold known values when they decide
// it (BE holds when ZF = 1 whatever CF is); unknown only when an undefined or unchanged flag,
// whose value the instruction alone does not say, leaves it open.
Truth Evaluate(Condition condition, const FlagStates &flags) noexcept;

} // namespace machine
