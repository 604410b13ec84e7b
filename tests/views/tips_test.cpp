/*
 * Pins the French texts built from a 64-bit pattern or from a pair of integers: the explanatory
 * tips, the list of texts offered for copying and the folding of very long numbers. A table row
 * gives the input, and what comes out is compared with text written by hand or joined from shared
 * pieces. Helpers supply exact digits of powers of two, folded lines, widths in characters and the
 * jumps read back from a flags tip. The last test draws random patterns from a fixed seed, so a
 * failure there repeats on the next run. Nothing mutable is shared, so the tests can run in any
 * order.
 */
#include "views/tips.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace views;

// Default settings, passed wherever a number is written as a double. The expected texts with a
// point as decimal separator and with no digit grouping rest on these defaults.
const numtext::NumberFormat kFormat{};

// The decimal digits of 5^n, most significant first: 2^-n is 5^n / 10^n.
std::string PowerOfFiveDigits(int n) {
    // Starting from the single digit 1 makes n = 0 give "1". With the least significant digit
    // first, a carry out of the top is a plain push_back.
    std::vector<int> digits{1}; // least significant first
    for (int k = 0; k < n; ++k) {
        int carry = 0;
        // Schoolbook multiplication by 5 in place. From 125, stored as 5 2 1: 25 leaves 5 and
        // carries 2, 10 + 2 leaves 2 and carries 1, 5 + 1 leaves 6, so the digits become 5 2 6,
        // which is 625.
        for (int &digit : digits) {
            const int product = digit * 5 + carry;
            digit = product % 10;
            carry = product / 10;
        }
        // A product is at most 9 * 5 + 4 = 49, so the carry never exceeds 4 and one new digit is
        // enough. Without the check, a leading zero would be added whenever nothing is carried.
        if (carry != 0)
            digits.push_back(carry);
    }
    std::string text;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        text += static_cast<char>('0' + *it);
    return text;
}

// Lines of at most 64 characters, as a tooltip shows a long number.
std::string Lines64(const std::string &text) {
    std::string lines;
    // The break goes before each piece except the first, so a text of exactly 64 or 128 characters
    // gets no empty last line, and an empty text stays empty. It counts bytes, so callers pass
    // ASCII and add any "…" afterwards.
    for (std::size_t at = 0; at < text.size(); at += 64)
        lines += (at == 0 ? "" : "\n") + text.substr(at, 64);
    return lines;
}

// Characters, not bytes: the tips are UTF-8.
std::size_t Width(const std::string &line) {
    std::size_t width = 0;
    for (const char c : line)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

// The hex text lists the lowest byte first, so the sign and exponent of 1.0 come last, as F0 3F.
// In octal, 64 bits are 21 groups of three plus one bit, which is why all ones reads as a 1
// followed by 21 sevens.
TEST(IntegerAndHexTips, Table) {
    const struct {
        std::uint64_t pattern;
        const char *integer;
        const char *hex;
    } cases[] = {
        {0x3FF0000000000000,
         "Entier non signé : 4607182418800017408\nOctal : 377600000000000000000",
         "00 00 00 00 00 00 F0 3F"},
        {0, "Entier non signé : 0\nOctal : 0", "00 00 00 00 00 00 00 00"},
        {0xFFFFFFFFFFFFFFFF,
         "Entier non signé : 18446744073709551615\nOctal : 1777777777777777777777",
         "FF FF FF FF FF FF FF FF"},
        {0x8000000000000000,
         "Entier non signé : 9223372036854775808\nOctal : 1000000000000000000000",
         "00 00 00 00 00 00 00 80"},
        {0x0123456789ABCDEF, nullptr, "EF CD AB 89 67 45 23 01"},
    };
    for (const auto &c : cases) {
        // A row without integer text checks the hex tip alone. The test must come first, because
        // comparing a std::string with a null pointer is undefined.
        if (c.integer != nullptr) {
            EXPECT_EQ(IntegerTip(c.pattern), c.integer);
        }
        EXPECT_EQ(HexTip(c.pattern),
                  std::string("En mémoire (petit-boutiste, adresse croissante) : ") + c.hex);
    }
}

// The rows stand on both sides of each class boundary: smallest normal against largest subnormal,
// infinity against a NaN with payload 1. In a NaN the top fraction bit tells quiet from signalling
// and is left out of the payload: fraction $C00000000ABCD has it set, and $400000000ABCD remains.
// The payload drops its leading zeros, while the fraction keeps all 13 digits.
TEST(ExponentAndFractionTips, EveryClass) {
    const std::string normal = "Champ exposant (11 bits) : 1023 ($3FF)\n"
                               "Exposant non biaisé : 1023 - 1023 = 0\nClasse : ";
    // Zero and the subnormals share the exponent -1022, not 0 - 1023 = -1023. With an implicit bit
    // of 0 this makes the scale continuous: 0.FFFFFFFFFFFFF at 2^-1022 lies just below the
    // smallest normal, 1.0 at 2^-1022.
    const std::string low = "Champ exposant (11 bits) : 0 ($000)\n"
                            "Exposant non biaisé : -1022 (champ nul : zéro ou dénormalisé)\n"
                            "Classe : ";
    // A full field has no unbiased exponent, so no subtraction is shown. The fraction then decides
    // between infinity, when it is zero, and NaN.
    const std::string full =
        "Champ exposant (11 bits) : 2047 ($7FF)\n"
        "Exposant non biaisé : sans objet (champ plein : infini ou Not a Number)\nClasse : ";
    const std::string noLead = "\nBit implicite : sans objet (champ exposant plein)";
    // The expected texts are std::string, not const char *, because the rows join them at run time
    // from the pieces above.
    const struct {
        const char *name;
        std::uint64_t pattern;
        std::string exponent;
        std::string fraction;
    } cases[] = {
        {"1.5", 0x3FF8000000000000, normal + "nombre normal",
         "$8000000000000\nBit implicite : 1, significande 1.8000000000000 (hexadécimal)"},
        {"-2^-1022 smallest normal", 0x8010000000000000,
         "Champ exposant (11 bits) : 1 ($001)\nExposant non biaisé : 1 - 1023 = -1022\n"
         "Classe : nombre normal",
         "$0000000000000\nBit implicite : 1, significande 1.0000000000000 (hexadécimal)"},
        {"largest", 0x7FEFFFFFFFFFFFFF,
         "Champ exposant (11 bits) : 2046 ($7FE)\nExposant non biaisé : 2046 - 1023 = 1023\n"
         "Classe : nombre normal",
         "$FFFFFFFFFFFFF\nBit implicite : 1, significande 1.FFFFFFFFFFFFF (hexadécimal)"},
        {"smallest subnormal", 0x0000000000000001, low + "nombre dénormalisé (subnormal)",
         "$0000000000001\nBit implicite : 0, significande 0.0000000000001 (hexadécimal)"},
        {"largest subnormal", 0x000FFFFFFFFFFFFF, low + "nombre dénormalisé (subnormal)",
         "$FFFFFFFFFFFFF\nBit implicite : 0, significande 0.FFFFFFFFFFFFF (hexadécimal)"},
        {"+0", 0, low + "zéro (+0)",
         "$0000000000000\nBit implicite : 0, significande 0.0000000000000 (hexadécimal)"},
        {"-0", 0x8000000000000000, low + "zéro (-0)",
         "$0000000000000\nBit implicite : 0, significande 0.0000000000000 (hexadécimal)"},
        {"+Inf", 0x7FF0000000000000, full + "infini (+Inf)", "$0000000000000" + noLead},
        {"-Inf", 0xFFF0000000000000, full + "infini (-Inf)", "$0000000000000" + noLead},
        {"window's NaN", 0xFFF8000000000000,
         full + "NaN silencieux (Not a Number), charge utile $0", "$8000000000000" + noLead},
        {"quiet NaN, payload", 0x7FFC00000000ABCD,
         full + "NaN silencieux (Not a Number), charge utile $400000000ABCD",
         "$C00000000ABCD" + noLead},
        {"signalling NaN, payload 1", 0x7FF0000000000001,
         full + "NaN signalant (Not a Number), charge utile $1", "$0000000000001" + noLead},
        {"signalling NaN, widest payload", 0xFFF7FFFFFFFFFFFF,
         full + "NaN signalant (Not a Number), charge utile $7FFFFFFFFFFFF",
         "$7FFFFFFFFFFFF" + noLead},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExponentTip(c.pattern), c.exponent);
        // The heading of the fraction tip is the same for all classes, so it is added here and the
        // rows hold just what follows it.
        EXPECT_EQ(FractionTip(c.pattern), "Champ mantisse (52 bits) : " + c.fraction);
    }
}

TEST(SignTip, EachReadingOfTheSignBit) {
    // The two integer readings depend on bit 63 alone, so the same three lines serve zero, the
    // largest finite double and a NaN. A clear bit is worded as the weight it would have, a set
    // bit as the weight it has.
    const std::string clear = "Bit 63, le signe : 0\n"
                              "Entier signé : positif ou nul ; à 1, ce bit y pèserait -2^63\n"
                              "Entier non signé : à 1, ce bit y pèserait 2^63\n";
    const std::string set = "Bit 63, le signe : 1\n"
                            "Entier signé : négatif, ce bit y pèse -2^63\n"
                            "Entier non signé : ce bit y pèse 2^63\n";
    const std::string click = "\nUn clic inverse ce bit.";
    // Holds for finite values and infinities. The NaN rows leave it out, since there the bit gives
    // the value no sign, and one row for each state of the bit shows that the sentence on the
    // double does not change.
    const std::string magnitude = " ; ce bit ne change que le signe, pas la valeur absolue";
    const struct {
        std::uint64_t pattern;
        std::string tip;
    } cases[] = {
        {0, clear + "Double : positif" + magnitude + click},
        {0x7FEFFFFFFFFFFFFF, clear + "Double : positif" + magnitude + click},
        {0x8000000000000000, set + "Double : négatif" + magnitude + click},
        {0xFFF0000000000000, set + "Double : négatif" + magnitude + click},
        {0xFFFFFFFFFFFFFFFF, set + "Double : Not a Number, quel que soit ce bit" + click},
        {0x7FF8000000000000, clear + "Double : Not a Number, quel que soit ce bit" + click},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SignTip(c.pattern), c.tip) << std::hex << c.pattern;
}

// A power of two has unequal gaps: above 1 the step is 2^-52, below it 2^-53. 0.1 lies inside its
// binade, with exponent field 1019, hence 2^-4, and a step of 2^(-4 - 52) = 2^-56 on both sides.
// The neighbours of -0 skip the other zero and go straight to the smallest subnormals, and an
// infinity has a neighbour on its finite side only.
TEST(DoubleTip, Table) {
    // Joins the rows for infinities and NaN, whose hexadecimal form is the same word as their
    // decimal text.
    const std::string inf = "\nHexadécimal flottant : ";
    const struct {
        const char *name;
        std::uint64_t pattern;
        std::string tip;
    } cases[] = {
        {"1", 0x3FF0000000000000,
         "Valeur exacte :\n1\nTexte le plus court : 1\nAller-retour : 1\n"
         "Hexadécimal flottant : 0x1p+0\n"
         "Valeur suivante : 1.0000000000000002 ($3FF0000000000001)\n"
         "  écart 2^-52 = 0.0000000000000002220446049250313080847263336181640625\n"
         "Valeur précédente : 0.9999999999999999 ($3FEFFFFFFFFFFFFF)\n"
         "  écart 2^-53 = 0.00000000000000011102230246251565404236316680908203125"},
        {"0.1", 0x3FB999999999999A,
         "Valeur exacte :\n0.1000000000000000055511151231257827021181583404541015625\n"
         "Texte le plus court : 0.1\nAller-retour : 0.1\n"
         "Hexadécimal flottant : 0x1.999999999999ap-4\n"
         "Valeur suivante : 0.10000000000000002 ($3FB999999999999B)\n"
         "  écart 2^-56 = 0.000000000000000013877787807814456755295395851135253906"
         "25\n"
         "Valeur précédente : 0.09999999999999999 ($3FB9999999999999)\n"
         "  écart 2^-56 = 0.000000000000000013877787807814456755295395851135253906"
         "25"},
        {"+Inf", 0x7FF0000000000000,
         "Valeur exacte :\n+Inf\nTexte le plus court : +Inf\nAller-retour : +Inf" + inf +
             "+Inf\nValeur suivante : aucune (+Inf est la plus grande)\n"
             "Valeur précédente : 1.7976931348623157e+308 ($7FEFFFFFFFFFFFFF)\n"
             "  écart infini"},
        {"-Inf", 0xFFF0000000000000,
         "Valeur exacte :\n-Inf\nTexte le plus court : -Inf\nAller-retour : -Inf" + inf +
             "-Inf\nValeur suivante : -1.7976931348623157e+308 ($FFEFFFFFFFFFFFFF)\n"
             "  écart infini\nValeur précédente : aucune (-Inf est la plus petite)"},
        // The entry reads its own "Nan" as refused, so no text gets this pattern back.
        {"window's NaN", 0xFFF8000000000000,
         "Valeur exacte :\nNan\nTexte le plus court : Nan\n"
         "Aller-retour : aucun (ce champ refuse tout Not a Number)" +
             inf + "Nan\nValeurs voisines : aucune (Not a Number)"},
        {"signalling NaN", 0x7FF0000000000001,
         "Valeur exacte :\nNan\nTexte le plus court : Nan\n"
         "  (tapé dans ce champ, il donnerait d'autres bits)\n"
         "Aller-retour : aucun (ce champ refuse tout Not a Number)" +
             inf + "Nan\nValeurs voisines : aucune (Not a Number)"},
        {"-0", 0x8000000000000000,
         "Valeur exacte :\n-0\nTexte le plus court : -0\nAller-retour : -0\n"
         "Hexadécimal flottant : -0x0p+0\n"
         "Valeur suivante : 5e-324 ($0000000000000001)\n"
         "  écart 2^-1074 = 4.940656458412465441765687928682213723650…e-324\n"
         "Valeur précédente : -5e-324 ($8000000000000001)\n"
         "  écart 2^-1074 = 4.940656458412465441765687928682213723650…e-324"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DoubleTip(c.pattern, kFormat), c.tip);
    }
}

// The shortest text is the correctly rounded one; where this entry reads it as other bits the
// tip says so, and the round-trip text is the one to type.
TEST(DoubleTip, ShortestThatThisEntryMisreads) {
    // Here the shortest text has 16 digits, but the entry needs 17 to give the pattern back. The
    // warning has to stand between the two texts, so all three lines are searched for as one
    // string.
    const std::string misread = DoubleTip(0x000A68ED1C9EB115, kFormat);
    EXPECT_NE(misread.find("\nTexte le plus court : 1.447670327739702e-308\n"
                           "  (tapé dans ce champ, il donnerait d'autres bits)\n"
                           "Aller-retour : 1.4476703277397018e-308\n"),
              std::string::npos)
        << misread;
    // The opposite case: the round-trip text has 16 digits, one fewer than the "shortest" one.
    // Because the search string goes from the shortest text directly to the next label, it also
    // requires that no warning line comes between.
    const std::string shorter = DoubleTip(0x0F998C703E2904AA, kFormat);
    EXPECT_NE(shorter.find("\nTexte le plus court : 1.6070532632871951e-233\n"
                           "Aller-retour : 1.607053263287195e-233\n"),
              std::string::npos)
        << shorter;
}

// 2^-1074 has 751 significant digits, the digits of 5^1074: the tip shows the first 300 in
// scientific form, the gap the first 40.
TEST(DoubleTip, SmallestSubnormalIsCut) {
    // 2^-1074 is 5^1074 / 10^1074. With 751 digits in the numerator, the leading one stands at
    // 10^(750 - 1074), which gives the exponent -324 used below.
    const std::string digits = PowerOfFiveDigits(1074);
    // Stops the test at once if the helper is wrong, since the exponent and the cuts below are
    // derived from this length.
    ASSERT_EQ(digits.size(), 751u);
    // Digits are cut off, not rounded. One digit, the point and 299 more make 301 characters: four
    // full lines and one of 45. The tail is added after folding because "…" takes three bytes and
    // would upset the count; the last line has room for it.
    const std::string cut = Lines64(digits.substr(0, 1) + "." + digits.substr(1, 299)) + "…e-324";
    // The gap stays on one line, with 1 + 39 digits. The expansion goes on as 650598…, so a
    // rounded text would end in 651 and fail.
    const std::string gap =
        "  écart 2^-1074 = " + digits.substr(0, 1) + "." + digits.substr(1, 39) + "…e-324";
    // Both neighbours, 0 and twice this value, are one step away, so the same gap text appears
    // twice. Twice 4.94e-324 is 9.88e-324, whose shortest text is 1e-323.
    EXPECT_EQ(DoubleTip(1, kFormat), "Valeur exacte :\n" + cut +
                                         "\nTexte le plus court : 5e-324\nAller-retour : 5e-324\n"
                                         "Hexadécimal flottant : 0x0.0000000000001p-1022\n"
                                         "Valeur suivante : 1e-323 ($0000000000000002)\n" +
                                         gap + "\nValeur précédente : 0 ($0000000000000000)\n" +
                                         gap);
    // The same number as plain decimal text, fed to the folding function directly: 323 zeros and
    // 751 digits fill the 1074 decimals. The minus sign counts towards the 64 characters, so it
    // moves each line break by one digit.
    EXPECT_EQ(WrappedExact("-0." + std::string(323, '0') + digits),
              Lines64("-" + digits.substr(0, 1) + "." + digits.substr(1, 299)) + "…e-324");
}

TEST(WrappedExact, Table) {
    // The largest finite double written out: 309 digits, under the 320-character limit, so it is
    // expected in full, as four lines of 64 and one of 53.
    const std::string digits309 = "1797693134862315708145274237317043567980705675258449965989174768"
                                  "0315726078002853876058955863276687817154045895351438246423432132"
                                  "6889464182768467546703537516986049910576551282076245490090389328"
                                  "9440758685084551339423045832369032229481658085593321233482747978"
                                  "26204144723168738177180919299881250404026184124858368";
    // The exponent comes from the place of the first significant digit: "25" with 399 zeros has
    // 401 digits and gives e+400, and 330 zeros after the point give e-331. The last row is one
    // over both limits, with 321 characters and 301 significant digits, so it turns scientific and
    // also loses its last 7 to the "…".
    const struct {
        std::string exact;
        std::string shown;
    } cases[] = {
        {"0", "0"},
        {"-0", "-0"},
        {"Nan", "Nan"},
        {"0.1000000000000000055511151231257827021181583404541015625",
         "0.1000000000000000055511151231257827021181583404541015625"},
        {digits309, Lines64(digits309)},
        // Longer than 320 characters: scientific, trailing zeros of an integer dropped.
        {"-1" + std::string(400, '0'), "-1e+400"},
        {"25" + std::string(399, '0'), "2.5e+400"},
        {"0." + std::string(330, '0') + "125", "1.25e-331"},
        {std::string(301, '7') + std::string(20, '0'),
         Lines64("7." + std::string(299, '7')) + "…e+320"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WrappedExact(c.exact), c.shown) << c.exact;
}

// Which jumps a flags tip calls taken, read back from its lines "JB/JC (CF = 1) : pris ; JAE/JNC
// : non pris".
std::set<std::string> TakenJumps(const std::string &tip) {
    std::set<std::string> taken;
    std::istringstream lines(tip);
    for (std::string line; std::getline(lines, line);) {
        // The sum, the flag statements and the heading of the list start with other letters, so
        // the first letter is enough to pick out the jump lines.
        if (!line.starts_with("J"))
            continue;
        // Each jump line must hold this separator, since both names are found from its position.
        // It is three bytes long, so the second jump starts right after them.
        const std::size_t semicolon = line.find(" ; ");
        const std::size_t second = semicolon + 3;
        // One half is enough, as the two jumps of a line are opposites. " : non pris" does not end
        // with " : pris", so the comparison tells them apart. From "JS (SF = 1) : non pris ; JNS :
        // pris" the left half fails and JNS is added. A name runs to the first space, which keeps
        // pairs such as JB/JC whole.
        taken.insert(line.substr(0, semicolon).ends_with(" : pris")
                         ? line.substr(0, line.find(' '))
                         : line.substr(second, line.find(' ', second) - second));
    }
    return taken;
}

// The whole text for one sum, with its line order and blank line. -1 is 2^64 - 1 unsigned, so
// adding 1 carries and leaves 0, while the signed sum fits. JLE is taken through ZF alone here,
// since SF equals OF.
TEST(FlagsTip, SumStatementsAndJumps) {
    EXPECT_EQ(FlagsTip(-1, 1),
              "Somme : 0 en signé, 0 en non signé, $0000000000000000\n"
              "CF = 1 : retenue, la somme non signée dépasse 2^64 - 1\n"
              "OF = 0 : pas de dépassement signé, la somme tient dans les entiers signés de 64 "
              "bits\n"
              "ZF = 1 : résultat nul\n"
              "SF = 0 : résultat positif ou nul (bit 63 à 0)\n\n"
              "Sauts conditionnels :\n"
              "JB/JC (CF = 1) : pris ; JAE/JNC : non pris\n"
              "JE/JZ (ZF = 1) : pris ; JNE/JNZ : non pris\n"
              "JS (SF = 1) : non pris ; JNS : pris\n"
              "JO (OF = 1) : non pris ; JNO : pris\n"
              "JL (SF ≠ OF) : non pris ; JGE : pris\n"
              "JLE (ZF = 1 ou SF ≠ OF) : pris ; JG : non pris\n"
              "JBE (CF = 1 ou ZF = 1) : pris ; JA : non pris");
}

// The statement each flag's value makes, and the sum, on sums worked out by hand.
TEST(FlagsTip, EachValueItsStatement) {
    // Two rows name all four flags and the last leaves OF out. For 5 + -3 the unsigned sum is 5 +
    // (2^64 - 3) = 2^64 + 2: it carries and leaves 2, though the signed sum does not overflow.
    const struct {
        std::int64_t a, b;
        const char *sum;
        std::vector<std::string> lines;
    } cases[] = {
        {INT64_MAX,
         1,
         "Somme : -9223372036854775808 en signé, 9223372036854775808 en non signé, "
         "$8000000000000000",
         {"CF = 0 : pas de retenue, la somme non signée tient sur 64 bits",
          "OF = 1 : dépassement signé, la somme sort des entiers signés de 64 bits",
          "ZF = 0 : résultat non nul", "SF = 1 : résultat négatif (bit 63 à 1)"}},
        {5,
         -3,
         "Somme : 2 en signé, 2 en non signé, $0000000000000002",
         {"CF = 1 : retenue, la somme non signée dépasse 2^64 - 1",
          "OF = 0 : pas de dépassement signé, la somme tient dans les entiers signés de 64 bits",
          "ZF = 0 : résultat non nul", "SF = 0 : résultat positif ou nul (bit 63 à 0)"}},
        {-2,
         0,
         "Somme : -2 en signé, 18446744073709551614 en non signé, $FFFFFFFFFFFFFFFE",
         {"CF = 0 : pas de retenue, la somme non signée tient sur 64 bits",
          "ZF = 0 : résultat non nul", "SF = 1 : résultat négatif (bit 63 à 1)"}},
    };
    for (const auto &c : cases) {
        const std::string tip = FlagsTip(c.a, c.b);
        SCOPED_TRACE(tip);
        // The sum is the first line and has no line break before it, so it is matched at the start
        // and not by the search below.
        EXPECT_TRUE(tip.starts_with(std::string(c.sum) + "\n"));
        // A line break on each side makes the match a whole line, so a statement with extra words
        // before or after it fails.
        for (const std::string &line : c.lines)
            EXPECT_NE(tip.find("\n" + line + "\n"), std::string::npos) << line;
    }
}

// The jumps taken after additions whose flags are worked out by hand.
TEST(FlagsTip, JumpsTaken) {
    // Each row lists seven names, one for each pair of opposite jumps. The signed jumps compare SF
    // with OF rather than read SF alone: max + 1 has both set, so JGE is taken although the
    // wrapped result is negative, and min + -1 has OF set and SF clear, so JL is taken.
    const struct {
        const char *sum;
        std::int64_t a, b;
        std::set<std::string> taken;
    } cases[] = {
        {"1 + 1", 1, 1, {"JAE/JNC", "JNE/JNZ", "JNS", "JNO", "JGE", "JG", "JA"}},
        {"-1 + 1", -1, 1, {"JB/JC", "JE/JZ", "JNS", "JNO", "JGE", "JLE", "JBE"}},
        {"max + 1", INT64_MAX, 1, {"JAE/JNC", "JNE/JNZ", "JS", "JO", "JGE", "JG", "JA"}},
        {"min + -1", INT64_MIN, -1, {"JB/JC", "JNE/JNZ", "JNS", "JO", "JL", "JLE", "JBE"}},
        {"-2 + 1", -2, 1, {"JAE/JNC", "JNE/JNZ", "JS", "JNO", "JL", "JLE", "JA"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sum);
        // Comparing whole sets catches a missing jump as well as an extra one.
        EXPECT_EQ(TakenJumps(FlagsTip(c.a, c.b)), c.taken);
    }
}

// The order of the items is part of what is checked, and the random test further down picks items
// by position. For -0 the "Double" item is expected as 0, while the shortest, round-trip and exact
// texts keep the sign.
TEST(CopyItems, Table) {
    const std::vector<std::string> labels = {
        "Entier signé",  "Entier non signé",    "Hexadécimal (0x…)",
        "Littéral C",    "Binaire (0b…)",       "Octal",
        "Double",        "Texte le plus court", "Aller-retour",
        "Valeur exacte", "Hexadécimal flottant"};
    const struct {
        std::uint64_t pattern;
        // An empty optional means that the item has no text to offer. It stands for the round trip
        // of a NaN, which no typed text gives back.
        std::vector<std::optional<std::string>> texts;
    } cases[] = {
        {0x3FF0000000000000,
         {"4607182418800017408", "4607182418800017408", "0x3FF0000000000000",
          "0x3FF0000000000000ULL", "0b00111111111100" + std::string(50, '0'),
          "377600000000000000000", "1", "1", "1", "1", "0x1p+0"}},
        {0x8000000000000000,
         {"-9223372036854775808", "9223372036854775808", "0x8000000000000000",
          "0x8000000000000000ULL", "0b1" + std::string(63, '0'), "1000000000000000000000", "0",
          "-0", "-0", "-0", "-0x0p+0"}},
        {0xFFFFFFFFFFFFFFFF,
         {"-1", "18446744073709551615", "0xFFFFFFFFFFFFFFFF", "0xFFFFFFFFFFFFFFFFULL",
          "0b" + std::string(64, '1'), "1777777777777777777777", "Nan", "Nan", std::nullopt, "Nan",
          "Nan"}},
        {0x3FB999999999999A,
         {"4591870180066957722", "4591870180066957722", "0x3FB999999999999A",
          "0x3FB999999999999AULL",
          "0b0011111110111001100110011001100110011001100110011001100110011010",
          "376714631463146314632", "0.1", "0.1", "0.1",
          "0.1000000000000000055511151231257827021181583404541015625", "0x1.999999999999ap-4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto items = CopyItems(c.pattern, kFormat);
        // An assertion and not an expectation: the loop indexes the labels and the expected texts
        // by k and would run past them if the list were longer.
        ASSERT_EQ(items.size(), labels.size());
        for (std::size_t k = 0; k < items.size(); ++k) {
            EXPECT_EQ(items[k].label, labels[k]);
            EXPECT_EQ(items[k].text, c.texts[k]) << labels[k];
        }
    }
}

// The hex, C literal and binary items read back to the pattern, and no tip line outgrows a
// readable width, on random patterns.
TEST(CopyItemsAndTips, RandomPatterns) {
    std::mt19937_64 random(9);
    for (int k = 0; k < 2000; ++k) {
        const std::uint64_t pattern = random();
        const auto items = CopyItems(pattern, kFormat);
        // Positions 2, 3 and 4 are the hex, C literal and binary items in the label order of the
        // table above. They are read without a check, so these three must have a text for each
        // pattern, NaN included.
        EXPECT_EQ(std::strtoull(items[2].text->c_str(), nullptr, 16), pattern);
        // Base 0 takes the base from the 0x prefix, as a C compiler would, and parsing stops at
        // the ULL suffix.
        EXPECT_EQ(std::strtoull(items[3].text->c_str(), nullptr, 0), pattern);
        // The "0b" is stepped over, because strtoull is not certain to accept that prefix in base
        // 2.
        EXPECT_EQ(std::strtoull(items[4].text->c_str() + 2, nullptr, 2), pattern);
        // Two characters of prefix and 64 digits. Reading the number back would not notice missing
        // leading zeros; the length does.
        EXPECT_EQ(items[4].text->size(), 66u);
        for (const std::string &tip :
             {IntegerTip(pattern), DoubleTip(pattern, kFormat), HexTip(pattern),
              ExponentTip(pattern), FractionTip(pattern)}) {
            std::istringstream lines(tip);
            // The limit holds for each line, not for the whole tip, and is counted in characters
            // so that accents do not use it up twice.
            for (std::string line; std::getline(lines, line);)
                EXPECT_LE(Width(line), 90u) << line;
        }
    }
}

} // namespace
