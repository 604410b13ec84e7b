// The Conversions tab's texts: each cell's result, its mark when it is not the exact value,
// what it would store, and what its tooltip says.
#include "views/conversions_tab.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace {

using machine::IntRule;
using machine::IntType;
using machine::Narrowing;
using machine::Rounding;
using numtext::FloatFormat;

// The views take a double as its bit pattern, which keeps the sign of a zero and the payload of a
// NaN.
std::uint64_t Bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// `notExact` expects the mark whenever the result is not the source value, be it rounded, wrapped
// or missing. `stored` holds the bits at the target's width, without sign extension: -2 as i16 is
// 0xFFFE. It is empty where the rule gives no value, as for a trap, undefined behaviour or a pair
// shown as a dash. Two rows show the rules apart on 1e10: js wraps modulo 2^32, 10000000000 - 2 *
// 4294967296 = 1410065408, while java first saturates to the int 0x7FFFFFFF and then keeps its low
// 16 bits, 0xFFFF, which is -1.
TEST(ConversionsTab, IntegerCells) {
    const struct {
        double x;
        IntRule rule;
        IntType type;
        std::string text;
        bool notExact;
        std::optional<std::uint64_t> stored;
    } cases[] = {
        {42.0, IntRule::c, IntType::i8, "42", false, 42},
        {-2.5, IntRule::rust, IntType::i16, "-2", true, 0xFFFE},
        {-1.0, IntRule::x86, IntType::u32, "4294967295", true, 0xFFFFFFFF},
        {1e10, IntRule::js, IntType::i32, "1410065408", true, 1410065408},
        {1e10, IntRule::java, IntType::i16, "-1", true, 0xFFFF},
        {1e19, IntRule::arm64, IntType::u64, "10000000000000000000", false, 10000000000000000000u},
        {std::nan(""), IntRule::x86, IntType::i64, "-9223372036854775808", true,
         0x8000000000000000},
        {std::nan(""), IntRule::wasm, IntType::i32, "piège", true, std::nullopt},
        {300.0, IntRule::c, IntType::u8, "indéfini", true, std::nullopt},
        {1.0, IntRule::x86, IntType::i8, "—", false, std::nullopt},
    };
    for (const auto &t : cases) {
        // The trace names the failing row, since the expectations below are the same lines for
        // every case.
        SCOPED_TRACE(std::to_string(t.x) + " " + std::string(machine::IntRuleName(t.rule)) + " " +
                     std::string(machine::IntTypeName(t.type)));
        const views::ConversionCell cell = views::IntegerCell(t.rule, t.type, Bits(t.x));
        EXPECT_EQ(cell.text, t.text);
        EXPECT_EQ(cell.notExact, t.notExact);
        EXPECT_EQ(cell.stored, t.stored);
    }
    // Truncation comes before the range check: -0.5 becomes 0, which fits u8 and is merely
    // inexact, while -1 stays out of range and is invalid.
    EXPECT_EQ(views::IntegerExceptionsCell(IntType::u8, Bits(-0.5)).text, "inexact");
    EXPECT_EQ(views::IntegerExceptionsCell(IntType::u8, Bits(-1.0)).text, "invalide");
    EXPECT_EQ(views::IntegerExceptionsCell(IntType::u8, Bits(3.0)).text, "aucune");
}

// The rows hold patterns rather than doubles so that the last two can tell a quiet NaN from a
// signalling one: the first converts without a mark, the second is quieted and gets it. The mark
// cannot be deduced from the text: 0.1 still reads "0.1" as f32, though the stored value differs.
// 1e6 is past the largest f16, 65504, and becomes an infinity.
TEST(ConversionsTab, FloatCells) {
    const struct {
        Narrowing narrowing;
        Rounding mode;
        std::uint64_t pattern;
        std::string text;
        bool notExact;
        std::uint64_t stored;
    } cases[] = {
        {Narrowing::f32, Rounding::Nearest, Bits(0.1), "0.1", true, 0x3DCCCCCD},
        {Narrowing::f16, Rounding::Down, Bits(1.5), "1.5", false, 0x3E00},
        {Narrowing::f16, Rounding::Nearest, Bits(1e6), "+Inf", true, 0x7C00},
        // An infinity stays one exactly; e4m3 has none, and saturation changes it silently.
        {Narrowing::bf16, Rounding::Nearest, Bits(-HUGE_VAL), "-Inf", false, 0xFF80},
        {Narrowing::e4m3, Rounding::Nearest, Bits(HUGE_VAL), "Nan", true, 0x7F},
        {Narrowing::e5m2_sat, Rounding::Up, Bits(HUGE_VAL), "57344", true, 0x7B},
        {Narrowing::f32, Rounding::Nearest, 0x7FF8000000000000, "Nan", false, 0x7FC00000},
        {Narrowing::f32, Rounding::Nearest, 0x7FF0000000000001, "Nan", true, 0x7FC00000},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(std::string(machine::NarrowingName(t.narrowing)) + " " +
                     std::string(machine::RoundingName(t.mode)));
        const views::ConversionCell cell = views::NarrowedCell(t.narrowing, t.mode, t.pattern);
        EXPECT_EQ(cell.text, t.text);
        EXPECT_EQ(cell.notExact, t.notExact);
        EXPECT_EQ(cell.stored, t.stored);
    }
    // The same 64 one-bits are read in two ways. Unsigned they are 2^64 - 1, which rounding toward
    // zero takes down to the f32 just below 2^64, 0x5F7FFFFF. Signed they are -1, which f64 holds
    // exactly, so even rounding up changes nothing.
    const views::ConversionCell big =
        views::FromIntegerCell(true, FloatFormat::f32, Rounding::Zero, ~std::uint64_t{0});
    EXPECT_EQ(big.text, "1.8446743e+19");
    EXPECT_TRUE(big.notExact);
    EXPECT_EQ(big.stored, 0x5F7FFFFFu);
    const views::ConversionCell minusOne =
        views::FromIntegerCell(false, FloatFormat::f64, Rounding::Up, ~std::uint64_t{0});
    EXPECT_EQ(minusOne.text, "-1");
    EXPECT_FALSE(minusOne.notExact);
}

// Tips are searched for the phrases that matter, so the rest of their wording can change freely.
// The whole tip is printed when a search fails.
TEST(ConversionsTab, TipsNameTheRuleTheExactValueAndTheExceptions) {
    const std::uint64_t nan = 0x7FF8000000000000;
    // A NaN has no integer value, so x86 returns its fixed pattern $80000000 and raises invalid;
    // the tip must show both.
    const std::string x86 = views::IntegerTip(IntRule::x86, IntType::i32, nan);
    EXPECT_NE(x86.find("cvttsd2si"), std::string::npos) << x86;
    EXPECT_NE(x86.find("Résultat : -2147483648 ($80000000)"), std::string::npos) << x86;
    EXPECT_NE(x86.find("invalide"), std::string::npos) << x86;
    const std::string c = views::IntegerTip(IntRule::c, IntType::i32, Bits(1e10));
    EXPECT_NE(c.find("annexe F"), std::string::npos) << c;
    EXPECT_NE(c.find("Valeur exacte : 10000000000"), std::string::npos) << c;
    EXPECT_NE(views::IntegerTip(IntRule::dotnet, IntType::i8, 0).find(".NET 9 et 10"),
              std::string::npos);
    // The target type changes the wording: js names the conversion for that width, and java writes
    // u16 as char, its unsigned 16-bit type.
    EXPECT_NE(views::IntegerTip(IntRule::js, IntType::u16, 0).find("ToUint16"), std::string::npos);
    EXPECT_NE(views::IntegerTip(IntRule::java, IntType::u16, 0).find("(char)"), std::string::npos);

    // Rounding down gives $3DCCCCCC, one step below the $3DCCCCCD that rounding to nearest gives
    // in FloatCells, so a tip that ignored the mode would fail here.
    const std::string f32 = views::NarrowedTip(Narrowing::f32, Rounding::Down, Bits(0.1));
    EXPECT_NE(f32.find("cvtsd2ss"), std::string::npos) << f32;
    EXPECT_NE(f32.find("vers −∞"), std::string::npos) << f32;
    EXPECT_NE(f32.find("$3DCCCCCC"), std::string::npos) << f32;
    EXPECT_NE(f32.find("exactement 0.0999999940395355224609375"), std::string::npos) << f32;
    EXPECT_NE(f32.find("Exceptions : inexact"), std::string::npos) << f32;
    // The largest e4m3 value is 448 and the next step would be 480. 500 lies past their midpoint,
    // 464, so rounding to nearest overflows.
    const std::string e4m3 = views::NarrowedTip(Narrowing::e4m3, Rounding::Nearest, Bits(500.0));
    EXPECT_NE(e4m3.find("448"), std::string::npos) << e4m3;
    EXPECT_NE(e4m3.find("Exceptions : dépassement, inexact"), std::string::npos) << e4m3;

    // 2^64 - 1 needs 64 significant bits and f64 has 53, so it rounds up to 2^64. The tip must
    // give both numbers, which differ in the last digit.
    const std::string from =
        views::FromIntegerTip(true, FloatFormat::f64, Rounding::Nearest, ~std::uint64_t{0});
    EXPECT_NE(from.find("vcvtusi2sd"), std::string::npos) << from;
    EXPECT_NE(from.find("Valeur exacte : 18446744073709551615"), std::string::npos) << from;
    EXPECT_NE(from.find("exactement 18446744073709551616"), std::string::npos) << from;
}

TEST(ConversionsTab, Labels) {
    EXPECT_EQ(views::IntRuleLabel(IntRule::wasm_sat), "WebAssembly saturé");
    EXPECT_EQ(views::IntRuleLabel(IntRule::arm64), "AArch64");
    EXPECT_EQ(views::NarrowingLabel(Narrowing::bf16_via_f32), "bf16 via f32");
    EXPECT_EQ(views::FromIntegerLabel(true, FloatFormat::f32), "uint64 → f32");
    // Exceptions are combined as bits, and the text lists those that are set, separated by commas.
    EXPECT_EQ(views::ExceptionsText(machine::kOverflow | machine::kInexact),
              "dépassement, inexact");
}

} // namespace
