#pragma once

#include "machine/instructions.h"

#include <string>
#include <string_view>

// The French texts of the integer instructions for the laboratory: flag marks, hex of a
// width, and why each flag is what it is.
namespace views {

// "0", "1", "?" (undefined) or "–" (unchanged).
std::string_view FlagMark(machine::FlagState state) noexcept;

// The W-bit value in W/4 upper-case hex digits.
std::string WidthHex(std::uint64_t value, unsigned width);

// Why the instruction leaves this flag as it does: "ZF = 0 : résultat non nul".
std::string FlagReason(const machine::Execution &execution, machine::Flag flag);

// The operands and the result of the row, signed and unsigned, for the result's cell.
std::string ResultTip(const machine::Execution &execution);

// "pris", "non pris" or "inconnu".
std::string_view TruthText(machine::Truth truth) noexcept;

// What a condition tests, "CF = 1 ou ZF = 1", and what it means after cmp or sub,
// "a <= b (non signé)" (empty when it means no comparison).
struct ConditionTexts {
    std::string_view test;
    std::string_view comparison;
};
ConditionTexts TextsOf(machine::Condition condition) noexcept;

} // namespace views
