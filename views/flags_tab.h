#pragma once

#include "instruction_texts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The texts of the laboratory's flags tab: one row per instruction, and the conditions of the
// row chosen.
namespace views {

inline constexpr std::string_view kFlagsWidthLabel = "Largeur :";
inline constexpr std::string_view kFlagsCarryIn = "CF entrant";
inline constexpr std::string_view kFlagsCarryInTip =
    "La retenue qu'adc ajoute et que sbb retranche (CF avant l'instruction)";
inline constexpr std::string_view kFlagsLegend =
    "A : bits bas du motif, B : bits bas de «\u00a0+ Integer\u00a0». "
    "? : indéfini, – : inchangé. Choisissez une ligne pour ses conditions.";

// "8 bits" .. "64 bits", in the order of kWidths.
std::string WidthChoice(unsigned width);

// The columns of the instruction table: name, result, high half, then the six flags.
inline constexpr std::size_t kFlagsColumns = 3 + machine::kFlagCount;
inline constexpr std::array<std::string_view, kFlagsColumns> kFlagsHeaders = {
    "Instruction", "Résultat", "Moitié haute", "CF", "OF", "ZF", "SF", "PF", "AF"};

// Each cell's text for one instruction, and the tooltip of one of its cells (empty for the
// high half of an instruction that has none). The tooltips are made only when asked for: a
// keystroke rewrites every row, a person reads one tooltip at a time.
std::array<std::string, kFlagsColumns> FlagsRowCells(const machine::Execution &execution);
std::string FlagsCellTip(const machine::Execution &execution, std::size_t column);

// What the instruction's row says of the instruction itself: its form and its flags' rules.
std::string InstructionTip(machine::Op op);

// The columns of the condition table, one row per condition, and the tooltip of its row: the
// flags the condition reads ("B : CF = 1").
inline constexpr std::size_t kConditionColumns = 4;
inline constexpr std::array<std::string_view, kConditionColumns> kConditionHeaders = {
    "Condition", "Alias", "Saut", "Comparaison"};
std::array<std::string, kConditionColumns> ConditionRowTexts(const machine::Execution &execution,
                                                             machine::Condition condition);
std::string ConditionTip(const machine::Execution &execution, machine::Condition condition);

// What keeping a result makes of the pattern, as the processor writes the destination
// register: a 64-bit value replaces it, a 32-bit one clears the upper 32 bits, an 8- or 16-bit
// one leaves the other bits as they were. cmp and test write no destination: nothing to keep.
bool WritesDestination(machine::Op op);
std::uint64_t KeptPattern(std::uint64_t pattern, std::uint64_t value, unsigned width);
// The history's origin of a kept result: "add 32 bits", "mul 64 bits, moitié haute".
std::string KeptOrigin(const machine::Execution &execution, bool high);
inline constexpr std::string_view kFlagsKeepHint =
    "Entrée ou double-clic sur une instruction : garder son résultat comme motif.";

// "Conditions après cmp sur 8 bits" and, after cmp or sub, what the comparison column means.
std::string ConditionsTitle(const machine::Execution &execution);

} // namespace views
