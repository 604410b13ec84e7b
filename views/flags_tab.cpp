/*
 * Turns an instruction that has already run, held in a machine::Execution, into the French texts
 * of its table row, its tooltips and the table of conditions. No result or flag is computed here:
 * the functions read the Execution and ask machine for names, properties of the operation and the
 * truth of a condition. They keep no state and can be called in any order. Cells and tooltips
 * agree through shared column numbers: 0 for the name, 1 for the result, 2 for its high half, then
 * one per flag.
 */
#include "flags_tab.h"

namespace views {

std::string WidthChoice(unsigned width) {
    return std::to_string(width) + " bits";
}

std::array<std::string, kFlagsColumns> FlagsRowCells(const machine::Execution &e) {
    std::array<std::string, kFlagsColumns> cells;
    cells[0] = machine::OpName(e.op);
    cells[1] = WidthHex(e.result, e.width);
    // Without a high half the cell stays the empty string it was created as.
    if (e.hasHigh)
        cells[2] = WidthHex(e.high, e.width);
    // Flag number f goes to column 3 + f, so the order of e.flags has to match the headers from CF
    // on; FlagsCellTip undoes the same offset.
    for (std::size_t f = 0; f < machine::kFlagCount; ++f)
        cells[3 + f] = FlagMark(e.flags[f]);
    return cells;
}

std::string FlagsCellTip(const machine::Execution &e, std::size_t column) {
    if (column == 0)
        return InstructionTip(e.op);
    // Column 2 without a high half fails this test and the next, so it reaches the empty return,
    // as does a column past the last flag.
    if (column == 1 || (column == 2 && e.hasHigh))
        return ResultTip(e);
    if (column >= 3 && column < kFlagsColumns)
        return FlagReason(e, static_cast<machine::Flag>(column - 3));
    return {};
}

namespace {

// What the instruction computes and its flags' rules, after its name in the tooltip.
std::string_view InstructionForm(machine::Op op) noexcept {
    // There is no default, so a compiler can warn when an Op added later has no text here; a value
    // outside the enumeration falls through to the empty view.
    switch (op) {
    case machine::Op::Add:
        return "A + B";
    case machine::Op::Adc:
        return "A + B + CF entrant";
    case machine::Op::Sub:
        return "A - B";
    case machine::Op::Sbb:
        return "A - B - CF entrant";
    case machine::Op::Cmp:
        return "A - B, calculé sans être rangé";
    case machine::Op::And:
        return "A et B bit à bit ; CF = OF = 0, AF indéfini";
    case machine::Op::Or:
        return "A ou B bit à bit ; CF = OF = 0, AF indéfini";
    case machine::Op::Xor:
        return "A ou exclusif B bit à bit ; CF = OF = 0, AF indéfini";
    case machine::Op::Test:
        return "A et B bit à bit, calculé sans être rangé ; CF = OF = 0, AF indéfini";
    case machine::Op::Neg:
        return "0 - A (B ignoré)";
    case machine::Op::Inc:
        return "A + 1 (B ignoré) ; CF inchangé";
    case machine::Op::Dec:
        return "A - 1 (B ignoré) ; CF inchangé";
    case machine::Op::Shl:
        return "A décalé à gauche de B masqué (5 bits, 6 sur 64 bits) ; AF indéfini, OF "
               "défini pour un compte de 1 seulement, CF indéfini dès que le compte atteint la "
               "largeur ; un compte nul ne change aucun drapeau";
    case machine::Op::Shr:
        return "A décalé à droite de B masqué, des 0 entrant à gauche ; AF indéfini, OF "
               "défini pour un compte de 1 seulement, CF indéfini dès que le compte atteint la "
               "largeur ; un compte nul ne change aucun drapeau";
    case machine::Op::Sar:
        return "A décalé à droite de B masqué, le signe recopié à gauche ; AF indéfini, "
               "OF défini pour un compte de 1 seulement ; un compte nul ne change aucun drapeau";
    case machine::Op::Rol:
        return "A tourné à gauche de B masqué (modulo la largeur) ; seuls CF et OF "
               "changent, OF pour un compte de 1 seulement ; un compte nul ne change rien";
    case machine::Op::Ror:
        return "A tourné à droite de B masqué (modulo la largeur) ; seuls CF et OF "
               "changent, OF pour un compte de 1 seulement ; un compte nul ne change rien";
    case machine::Op::Mul:
        return "A × B non signés, produit en double largeur (moitié haute, résultat) ; "
               "seuls CF et OF sont définis";
    case machine::Op::Imul:
        return "A × B signés, produit en double largeur (moitié haute, résultat) ; "
               "seuls CF et OF sont définis";
    }
    return {};
}

} // namespace

std::string InstructionTip(machine::Op op) {
    return std::string(machine::OpName(op)) + " : " + std::string(InstructionForm(op));
}

bool WritesDestination(machine::Op op) {
    return machine::InfoOf(op).stores;
}

// For pattern 0x1122334455667788 and value 0xFF, width 8 gives 0x11223344556677FF, width 16 gives
// 0x11223344556600FF and width 32 gives 0x00000000000000FF. Bits of value above the width are
// masked off, so the caller need not clear them; a width other than 8, 16 or 32 is taken as 64.
std::uint64_t KeptPattern(std::uint64_t pattern, std::uint64_t value, unsigned width) {
    switch (width) {
    case 8:
        return (pattern & ~std::uint64_t{0xFF}) | (value & 0xFF);
    case 16:
        return (pattern & ~std::uint64_t{0xFFFF}) | (value & 0xFFFF);
    case 32:
        return value & 0xFFFFFFFF;
    default:
        return value;
    }
}

std::string KeptOrigin(const machine::Execution &e, bool high) {
    std::string origin = std::string(machine::OpName(e.op)) + " " + WidthChoice(e.width);
    if (high)
        origin += ", moitié haute";
    return origin;
}

std::array<std::string, kConditionColumns> ConditionRowTexts(const machine::Execution &e,
                                                             machine::Condition condition) {
    const machine::ConditionInfo &info = machine::InfoOf(condition);
    // The comparison cell is left empty unless machine::Compares accepts the operation.
    // ConditionsTitle asks the same question before it explains a and b, so the two must keep the
    // same test.
    return {std::string(info.name), std::string(info.aliases),
            std::string(TruthText(machine::Evaluate(condition, e.flags))),
            machine::Compares(e.op) ? std::string(TextsOf(condition).comparison) : std::string()};
}

std::string ConditionTip(const machine::Execution &e, machine::Condition condition) {
    std::string tip = "J" + std::string(machine::InfoOf(condition).name) + " : " +
                      std::string(TextsOf(condition).test);
    // True and False return from inside the switch; Unknown leaves it for the last return, whose
    // wording names the operation as the cause.
    switch (machine::Evaluate(condition, e.flags)) {
    case machine::Truth::True:
        return tip + ", vrai après " + std::string(machine::OpName(e.op)) + " : pris";
    case machine::Truth::False:
        return tip + ", faux après " + std::string(machine::OpName(e.op)) + " : non pris";
    case machine::Truth::Unknown:
        break;
    }
    return tip + " : inconnu, " + std::string(machine::OpName(e.op)) +
           " laisse indéfini ou inchangé un drapeau qui le déciderait";
}

std::string ConditionsTitle(const machine::Execution &e) {
    std::string title =
        "Conditions après " + std::string(machine::OpName(e.op)) + " sur " + WidthChoice(e.width);
    if (machine::Compares(e.op))
        title += " (a = A, b = B ; «\u00a0inconnu\u00a0» : un drapeau indéfini ou inchangé laisse "
                 "la condition ouverte)";
    else
        title += " («\u00a0inconnu\u00a0» : un drapeau indéfini ou inchangé laisse la condition "
                 "ouverte)";
    return title;
}

} // namespace views
