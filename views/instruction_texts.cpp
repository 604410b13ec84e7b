/*
 * Explains in French what an integer instruction did to its operands and flags. FlagReason takes
 * the flag's state from the Execution, writes name and mark, then hands over to Unchanged or
 * Undefined, or for a known bit to Carry, Overflow or Adjust, while ZF, SF and PF are worded in
 * place. The helpers pick a sentence from the op, the width, the masked count and that state; they
 * do not compute the flag again. ResultTip writes the operands and the result, and TruthText and
 * TextsOf word the conditions.
 */
#include "instruction_texts.h"

#include "numtext/int_text.h"
#include "numtext/readings.h"

#include <bit>

namespace views {
namespace {

std::string Unsigned(std::uint64_t value) {
    return numtext::UnsignedText(value);
}

// Bit width - 1 is taken as the sign: $FF reads as -1 at width 8 but as 255 at width 16.
std::string SignedText(std::uint64_t value, unsigned width) {
    return numtext::Int64Text(numtext::SignExtended(value, width));
}

std::string Width(const machine::Execution &e) {
    return std::to_string(e.width) + " bits";
}

std::string Msb(const machine::Execution &e) {
    return "bit " + std::to_string(e.width - 1);
}

// "-2^7" and "2^7 - 1", the ends of the signed range.
std::string SignedRange(const machine::Execution &e) {
    const std::string power = "2^" + std::to_string(e.width - 1);
    return "[-" + power + ", " + power + " - 1]";
}

bool IsAddition(machine::Op op) {
    return machine::InfoOf(op).kind == machine::OpKind::Sum;
}

bool IsSubtraction(machine::Op op) {
    return machine::InfoOf(op).kind == machine::OpKind::Difference;
}

bool IsLogic(machine::Op op) {
    return machine::InfoOf(op).kind == machine::OpKind::Logic;
}

// The operands of an addition or subtraction as the instruction takes them: "A + B + 1".
std::string Operands(const machine::Execution &e, std::string_view sign) {
    // Neg has A alone and subtracts it from zero, so it returns before the general form, which
    // would put A on the left.
    if (e.op == machine::Op::Neg)
        return "0 - " + Unsigned(e.a);
    std::string text = Unsigned(e.a);
    text += sign;
    // Inc and Dec have an implied operand of 1, so e.b is not read for them.
    text += e.op == machine::Op::Inc || e.op == machine::Op::Dec ? "1" : Unsigned(e.b);
    // The incoming carry is shown even when it is 0, so that adc and sbb are told apart from add
    // and sub.
    if (machine::InfoOf(e.op).takesCarry) {
        text += sign;
        text += e.carryIn ? "1" : "0";
    }
    return text;
}

std::string Unchanged(const machine::Execution &e, machine::Flag flag) {
    // Tested first because a masked count of zero explains any flag. After it, an unchanged CF is
    // worded by the instruction's name, and what remains is a rotation's other flags.
    if (e.hasCount && e.count == 0)
        return "compte masqué nul : " + std::string(machine::OpName(e.op)) +
               " ne change aucun drapeau";
    if (flag == machine::Flag::CF)
        return std::string(machine::OpName(e.op)) + " garde le CF d'avant (CF n'est pas modifié)";
    return "une rotation ne modifie que CF et OF";
}

std::string Undefined(const machine::Execution &e, machine::Flag flag) {
    const std::string name(machine::OpName(e.op));
    // The order of the tests narrows the cases: products go first, then logic operations, so the
    // texts below can speak of shifts and rotations. There AF has its own reason, CF depends on
    // the count against the width, and OF on the count being above 1.
    if (e.hasHigh)
        return "indéfini après " + name + " : seuls CF et OF sont définis";
    if (IsLogic(e.op))
        return "indéfini après une opération logique";
    if (flag == machine::Flag::AF)
        return "indéfini après un décalage";
    if (flag == machine::Flag::CF)
        return "indéfini : le compte " + std::to_string(e.count) + " atteint la largeur (" +
               Width(e) + ")";
    return "indéfini : le compte " + std::to_string(e.count) +
           " dépasse 1 (OF n'est défini que pour un décalage d'une position)";
}

std::string Carry(const machine::Execution &e, bool set) {
    const std::string name(machine::OpName(e.op));
    if (IsAddition(e.op))
        return set ? "la somme non signée " + Operands(e, " + ") + " dépasse 2^" +
                         std::to_string(e.width) + " - 1 (retenue sortie du " + Msb(e) + ")"
                   : "la somme non signée " + Operands(e, " + ") + " tient sur " + Width(e) +
                         " (pas de retenue)";
    // Tested before the general subtraction for a simpler reason: 0 - A borrows exactly when A is
    // not zero.
    if (e.op == machine::Op::Neg)
        return set ? "A est non nul : 0 - A emprunte" : "A est nul : 0 - A n'emprunte pas";
    if (IsSubtraction(e.op))
        return set ? "emprunt : " + Operands(e, " - ") + " passe sous 0 en non signé"
                   : "pas d'emprunt : " + Operands(e, " - ") + " reste positif ou nul en non signé";
    if (IsLogic(e.op))
        return "toujours mis à 0 par " + name;
    // Holds for counts from 1 to the width. An 8-bit shl by 3 pushes out bits 7, 6 and 5 in that
    // order, and the last is bit 8 - 3 = 5.
    if (e.op == machine::Op::Shl)
        return "dernier bit sorti à gauche : bit " + std::to_string(e.width - e.count) + " de A";
    // A right shift by 3 pushes out bits 0, 1 and 2, the last being bit 3 - 1. An 8-bit sar by 9
    // would name a bit 8 that A does not have, so such counts fall to the sign's text below.
    if (e.op == machine::Op::Shr || (e.op == machine::Op::Sar && e.count <= e.width))
        return "dernier bit sorti à droite : bit " + std::to_string(e.count - 1) + " de A";
    if (e.op == machine::Op::Sar)
        return "dernier bit sorti à droite : le signe de A, recopié";
    if (e.op == machine::Op::Rol)
        return "bit 0 du résultat, le dernier bit passé du haut vers le bas";
    if (e.op == machine::Op::Ror)
        return Msb(e) + " du résultat, le dernier bit passé du bas vers le haut";
    // An 8-bit mul of 16 by 16 gives 256: the high half is 1, so the flag is set.
    if (e.op == machine::Op::Mul)
        return set ? "la moitié haute du produit est non nulle"
                   : "la moitié haute du produit est nulle : il tient sur " + Width(e);
    // Imul comes last. In 8 bits, 100 by 2 gives 200, or $00C8: the low half has its sign bit set,
    // so a product that fits would have $FF above it, not $00.
    return set ? "le produit signé ne tient pas sur " + Width(e) +
                     " (moitié haute différente du signe étendu)"
               : "le produit signé tient sur " + Width(e) + " (moitié haute = signe étendu)";
}

std::string Overflow(const machine::Execution &e, bool set) {
    const std::string name(machine::OpName(e.op));
    switch (e.op) {
    case machine::Op::Inc:
        return set ? "A est le plus grand signé, 2^" + std::to_string(e.width - 1) + " - 1"
                   : "A + 1 tient dans " + SignedRange(e);
    case machine::Op::Dec:
        return set ? "A est le plus petit signé, -2^" + std::to_string(e.width - 1)
                   : "A - 1 tient dans " + SignedRange(e);
    // The signed range has one more negative value than positive ones: in 8 bits, the opposite of
    // -128 would be 128, above the highest value 127.
    case machine::Op::Neg:
        return set ? "A est -2^" + std::to_string(e.width - 1) + ", sans opposé sur " + Width(e)
                   : "l'opposé de A tient dans " + SignedRange(e);
    case machine::Op::Shl:
        return set ? "le bit de signe change (CF ≠ " + Msb(e) + " du résultat)"
                   : "le bit de signe ne change pas (CF = " + Msb(e) + " du résultat)";
    // OF is defined for a shift by one position, which brings a 0 into the top bit; the sign
    // therefore changes exactly when A had it set.
    case machine::Op::Shr:
        return "le bit de signe de A, que le décalage d'une position efface";
    case machine::Op::Sar:
        return "toujours 0 pour sar d'une position";
    case machine::Op::Rol:
        return "CF et le " + Msb(e) + " du résultat " + (set ? "diffèrent" : "sont égaux");
    // After one step right, the top bit is the old bit 0 and the next one is the old sign. An
    // 8-bit $01 becomes $80, whose bits 7 and 6 differ, so OF is 1.
    case machine::Op::Ror:
        return "bits " + std::to_string(e.width - 1) + " et " + std::to_string(e.width - 2) +
               " du résultat " + (set ? "différents" : "égaux");
    case machine::Op::Mul:
    case machine::Op::Imul:
        return "comme CF : " + Carry(e, set);
    case machine::Op::Add:
    case machine::Op::Adc:
    case machine::Op::Sub:
    case machine::Op::Sbb:
    case machine::Op::Cmp:
    case machine::Op::And:
    case machine::Op::Or:
    case machine::Op::Xor:
    case machine::Op::Test:
        break;
    }
    if (IsLogic(e.op))
        return "toujours mis à 0 par " + name;
    // Signed and unsigned limits are separate: in 8 bits, 100 + 100 = 200 leaves the signed range
    // but fits unsigned, so OF is 1 while CF is 0.
    const std::string what = IsAddition(e.op) ? "la somme signée" : "la différence signée";
    return set ? what + " sort de " + SignedRange(e) + " (dépassement)"
               : what + " tient dans " + SignedRange(e);
}

std::string Adjust(const machine::Execution &e, bool set) {
    // Neg is treated as 0 - A, so the low nibble of A moves to the right-hand side and the left
    // one is 0.
    const std::uint64_t lowA = e.op == machine::Op::Neg ? 0 : e.a & 0xF;
    const std::uint64_t lowB =
        e.op == machine::Op::Neg
            ? e.a & 0xF
            : (e.op == machine::Op::Inc || e.op == machine::Op::Dec ? 1 : e.b & 0xF);
    // The carry belongs in the text because it can decide the flag alone: $F + $0 gives no carry
    // out of bit 3, but $F + $0 + 1 does.
    const std::string nibbles =
        "quartets bas $" + numtext::HexDigits(lowA, 1) + (IsAddition(e.op) ? " + $" : " - $") +
        numtext::HexDigits(lowB, 1) +
        (machine::InfoOf(e.op).takesCarry
             ? (IsAddition(e.op) ? " + " : " - ") + std::string(e.carryIn ? "1" : "0")
             : "");
    if (IsAddition(e.op))
        return nibbles + (set ? " : retenue du bit 3 vers le bit 4" : " : pas de retenue du bit 3");
    return nibbles + (set ? " : emprunt du bit 3 au bit 4" : " : pas d'emprunt au bit 4");
}

} // namespace

std::string_view FlagMark(machine::FlagState state) noexcept {
    switch (state) {
    case machine::FlagState::Clear:
        return "0";
    case machine::FlagState::Set:
        return "1";
    case machine::FlagState::Undefined:
        return "?";
    // Leaves the switch for the dash below, which also answers a value outside the enumeration.
    case machine::FlagState::Unchanged:
        break;
    }
    return "–";
}

std::string WidthHex(std::uint64_t value, unsigned width) {
    return numtext::HexDigits(value, static_cast<std::int32_t>(width / 4));
}

std::string FlagReason(const machine::Execution &e, machine::Flag flag) {
    const machine::FlagState state = e.Of(flag);
    std::string text(machine::kFlagNames[static_cast<std::size_t>(flag)]);
    text += " = ";
    text += FlagMark(state);
    text += " : ";
    // These two states must leave before `set` is computed: a bool cannot hold them, and both
    // would pass for a flag at 0.
    if (state == machine::FlagState::Unchanged)
        return text + Unchanged(e, flag);
    if (state == machine::FlagState::Undefined)
        return text + Undefined(e, flag);
    const bool set = state == machine::FlagState::Set;
    switch (flag) {
    case machine::Flag::CF:
        return text + Carry(e, set);
    case machine::Flag::OF:
        return text + Overflow(e, set);
    case machine::Flag::ZF:
        return text + (set ? "résultat nul" : "résultat non nul");
    case machine::Flag::SF:
        return text + Msb(e) + " du résultat à " +
               (set ? "1 (négatif en signé)" : "0 (positif ou nul en signé)");
    case machine::Flag::PF: {
        // Parity looks at the low byte alone, whatever the width: a result of $100 has no bit set
        // there, which is even, so PF is 1. The plural starts at 2, as French writes "0 bit".
        const int ones = std::popcount(e.result & 0xFF);
        return text + "l'octet bas du résultat ($" + numtext::HexDigits(e.result & 0xFF, 2) +
               ") a " + std::to_string(ones) + " bit" + (ones > 1 ? "s" : "") + " à 1, " +
               (set ? "nombre pair" : "nombre impair");
    }
    case machine::Flag::AF:
        break;
    }
    return text + Adjust(e, set);
}

std::string ResultTip(const machine::Execution &e) {
    const std::string name(machine::OpName(e.op));
    std::string tip = name + " sur " + Width(e) + "\nA = $" + WidthHex(e.a, e.width) + " (" +
                      Unsigned(e.a) + ", signé " + SignedText(e.a, e.width) + ")";
    if (e.usesB)
        tip += std::string(e.hasCount ? "\nB (compte) = $" : "\nB = $") + WidthHex(e.b, e.width) +
               " (" + Unsigned(e.b) + ", signé " + SignedText(e.b, e.width) + ")";
    if (machine::InfoOf(e.op).takesCarry)
        tip += std::string("\nCF entrant = ") + (e.carryIn ? "1" : "0");
    if (e.hasCount)
        tip +=
            "\nCompte masqué : " + std::to_string(e.count) + (e.count == 0 ? " (aucun effet)" : "");
    // An instruction such as cmp computes a result for the flags without writing it to its
    // destination.
    tip += machine::InfoOf(e.op).stores ? "\nRésultat : $" : "\nRésultat calculé, non rangé : $";
    tip += WidthHex(e.result, e.width) + " (" + Unsigned(e.result) + ", signé " +
           SignedText(e.result, e.width) + ")";
    // The two halves joined give the full product because WidthHex writes a fixed number of
    // digits: the 8-bit mul 200 by 2 has $01 and $90, read together as $0190, or 400.
    if (e.hasHigh)
        tip += "\nMoitié haute : $" + WidthHex(e.high, e.width) + " (produit " +
               (e.op == machine::Op::Mul ? "non signé" : "signé") + " sur " +
               std::to_string(2 * e.width) + " bits : $" + WidthHex(e.high, e.width) +
               WidthHex(e.result, e.width) + ")";
    return tip;
}

std::string_view TruthText(machine::Truth truth) noexcept {
    switch (truth) {
    case machine::Truth::False:
        return "non pris";
    case machine::Truth::True:
        return "pris";
    case machine::Truth::Unknown:
        break;
    }
    return "inconnu";
}

// The views point to string literals, so they stay valid after the return.
ConditionTexts TextsOf(machine::Condition condition) noexcept {
    switch (condition) {
    case machine::Condition::O:
        return {"OF = 1", ""};
    case machine::Condition::NO:
        return {"OF = 0", ""};
    case machine::Condition::B:
        return {"CF = 1", "a < b (non signé)"};
    case machine::Condition::AE:
        return {"CF = 0", "a >= b (non signé)"};
    case machine::Condition::E:
        return {"ZF = 1", "a == b"};
    case machine::Condition::NE:
        return {"ZF = 0", "a != b"};
    case machine::Condition::BE:
        return {"CF = 1 ou ZF = 1", "a <= b (non signé)"};
    case machine::Condition::A:
        return {"CF = 0 et ZF = 0", "a > b (non signé)"};
    case machine::Condition::S:
        return {"SF = 1", ""};
    case machine::Condition::NS:
        return {"SF = 0", ""};
    case machine::Condition::P:
        return {"PF = 1", ""};
    case machine::Condition::NP:
        return {"PF = 0", ""};
    // SF alone would be wrong after an overflow: in 8 bits, -128 compared with 1 gives 127, with
    // SF = 0 and OF = 1, and the two differing still says a < b.
    case machine::Condition::L:
        return {"SF ≠ OF", "a < b (signé)"};
    case machine::Condition::GE:
        return {"SF = OF", "a >= b (signé)"};
    case machine::Condition::LE:
        return {"ZF = 1 ou SF ≠ OF", "a <= b (signé)"};
    case machine::Condition::G:
        break;
    }
    return {"ZF = 0 et SF = OF", "a > b (signé)"};
}

} // namespace views
