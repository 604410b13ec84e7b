/*
 * Checks the French explanations shown for flags and conditions. Each flag test runs Execute and
 * hands the resulting Execution to FlagReason, so the text is judged against the flags actually
 * computed. One test fixes whole sentences for hand-worked cases, and another checks the form of
 * the sentence for every operation, width and flag on random operands. The last goes through the
 * condition table and checks which entries carry a comparison.
 */
#include "views/flags_tab.h"
#include "views/instruction_texts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using namespace machine;
using views::FlagMark;
using views::FlagReason;

// ---- Why each flag has its value ----------------------------------------------------------

TEST(FlagReason, SaysWhyOnHandWorkedCases) {
    // `carry` is the CF before the instruction; adc, sbb and the flags left unchanged depend on
    // it. In the texts "–" marks a flag the instruction leaves alone and "?" one it leaves
    // undefined. Imul row: 0x80 * 0xFF is -128 * -1 = 128, or 0x0080. The high half is 0x00, but
    // the sign extension of the low half 0x80 would be 0xFF, so CF and OF are 1.
    const struct {
        Op op;
        unsigned width;
        std::uint64_t a, b;
        bool carry;
        Flag flag;
        const char *reason;
    } cases[] = {
        {Op::Add, 8, 0xFF, 1, false, Flag::CF,
         "CF = 1 : la somme non signée 255 + 1 dépasse 2^8 - 1 (retenue sortie du bit 7)"},
        {Op::Add, 8, 0x7F, 1, false, Flag::OF,
         "OF = 1 : la somme signée sort de [-2^7, 2^7 - 1] (dépassement)"},
        {Op::Sub, 8, 3, 5, false, Flag::CF, "CF = 1 : emprunt : 3 - 5 passe sous 0 en non signé"},
        {Op::Sbb, 8, 5, 5, true, Flag::AF,
         "AF = 1 : quartets bas $5 - $5 - 1 : emprunt du bit 3 au bit 4"},
        {Op::Inc, 8, 0xFF, 0, false, Flag::CF,
         "CF = – : inc garde le CF d'avant (CF n'est pas modifié)"},
        {Op::Shl, 8, 0xFF, 9, false, Flag::CF,
         "CF = ? : indéfini : le compte 9 atteint la largeur (8 bits)"},
        {Op::Shr, 8, 0x81, 3, false, Flag::OF,
         "OF = ? : indéfini : le compte 3 dépasse 1 (OF n'est défini que pour un décalage d'une "
         "position)"},
        {Op::Sar, 8, 0x80, 20, false, Flag::CF,
         "CF = 1 : dernier bit sorti à droite : le signe de A, recopié"},
        {Op::Rol, 16, 1, 0, false, Flag::ZF,
         "ZF = – : compte masqué nul : rol ne change aucun drapeau"},
        {Op::Ror, 8, 1, 9, false, Flag::SF, "SF = – : une rotation ne modifie que CF et OF"},
        {Op::Rol, 8, 0x81, 1, false, Flag::OF, "OF = 1 : CF et le bit 7 du résultat diffèrent"},
        {Op::Mul, 8, 16, 16, false, Flag::PF,
         "PF = ? : indéfini après mul : seuls CF et OF sont définis"},
        {Op::Imul, 8, 0x80, 0xFF, false, Flag::OF,
         "OF = 1 : comme CF : le produit signé ne tient pas sur 8 bits (moitié haute différente "
         "du signe étendu)"},
        {Op::And, 8, 0x0F, 0xF0, false, Flag::AF, "AF = ? : indéfini après une opération logique"},
        {Op::Xor, 8, 3, 0, false, Flag::PF,
         "PF = 1 : l'octet bas du résultat ($03) a 2 bits à 1, nombre pair"},
        {Op::Neg, 8, 0x80, 0, false, Flag::OF, "OF = 1 : A est -2^7, sans opposé sur 8 bits"},
        {Op::Dec, 16, 0x10, 0, false, Flag::AF,
         "AF = 1 : quartets bas $0 - $1 : emprunt du bit 3 au bit 4"},
        {Op::Cmp, 64, 0, 0, false, Flag::ZF, "ZF = 1 : résultat nul"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FlagReason(Execute(c.op, c.width, c.a, c.b, c.carry), c.flag), c.reason);
}

// Every cell of every row begins with the value it explains.
TEST(FlagReason, BeginsWithTheFlagAndItsMark) {
    std::mt19937_64 random(0x574859);
    for (std::size_t i = 0; i < kOpCount; ++i)
        for (const unsigned width : kWidths)
            for (int run = 0; run < 20; ++run) {
                // b stays below 70 so that shift counts fall around the widths and beyond 63,
                // where masking matters; a full random number would rarely be a small count. The
                // carry alternates from run to run.
                const Execution e =
                    Execute(static_cast<Op>(i), width, random(), random() % 70, run % 2 != 0);
                for (std::size_t f = 0; f < kFlagCount; ++f) {
                    const std::string head = std::string(kFlagNames[f]) + " = " +
                                             std::string(FlagMark(e.flags[f])) + " : ";
                    const std::string reason = FlagReason(e, static_cast<Flag>(f));
                    // The length check demands more than five bytes after the prefix, so a reason
                    // that stops at the mark fails.
                    ASSERT_TRUE(reason.starts_with(head) && reason.size() > head.size() + 5)
                        << reason;
                }
            }
}

// A comparison's meaning beside the conditions that order A and B, none beside the others.
TEST(ConditionTexts, ComparisonForTheOrderingConditionsOnly) {
    for (const ConditionInfo &info : kConditions) {
        const views::ConditionTexts texts = views::TextsOf(info.condition);
        // Unsigned order and equality read CF or ZF. Signed order reads SF and OF together, and le
        // or g reads ZF as well. SF or OF alone tells the sign or an overflow, not which operand
        // is larger, hence the exact match on the pair.
        const bool orders = (info.reads & FlagsOf({Flag::CF, Flag::ZF})) != 0 ||
                            info.reads == FlagsOf({Flag::SF, Flag::OF});
        EXPECT_EQ(texts.comparison.empty(), !orders) << info.name;
        EXPECT_FALSE(texts.test.empty()) << info.name;
    }
}

} // namespace
