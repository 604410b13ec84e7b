/*
 * Pins the French texts of the formats tab word for word: the tooltip that takes a lane apart into
 * its fields, and the message for input a lane cannot hold. A change of wording in the view must
 * be repeated here.
 */
#include "views/formats_tab.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace views;

TEST(FormatsTab, Tips) {
    // Worked through: mantissa $49 is 73, so the value is -(1 + 73/128) * 2^(128 - 127) =
    // -3.140625.
    EXPECT_EQ(LaneTip(0xC049000000000000, LaneType::bf16, 3),
              "Voie 3 (bf16), bits 63 à 48 : $C049\n"
              "Signe 1, exposant 128 (8 bits), mantisse $49 (7 bits)\n"
              "Classe : nombre normal\n"
              "Valeur exacte : -3.140625");
    EXPECT_EQ(LaneTip(0x01, LaneType::e4m3, 0),
              "Voie 0 (e4m3), bits 7 à 0 : $01\n"
              "Signe 0, exposant 0 (4 bits), mantisse $1 (3 bits)\n"
              "Classe : nombre dénormalisé (subnormal)\n"
              "Valeur exacte : 0.001953125");
    // A NaN has no value, so its tip ends at the class.
    EXPECT_EQ(LaneTip(0x7F0000, LaneType::e4m3, 2),
              "Voie 2 (e4m3), bits 23 à 16 : $7F\n"
              "Signe 0, exposant 15 (4 bits), mantisse $7 (3 bits)\n"
              "Classe : Not a Number");
    EXPECT_EQ(LaneTip(0xFFFF0000, LaneType::i16, 1),
              "Voie 1 (i16), bits 31 à 16 : $FFFF\nValeur : -1");
    EXPECT_EQ(LaneRowName(LaneType::e5m2), "8 × e5m2");
}

TEST(FormatsTab, Refusals) {
    EXPECT_EQ(LaneRefusal(LaneType::i8, "300"), "« 300 » n'est pas un entier i8 de -128 à 127");
    // Long input is cut to 40 characters and an ellipsis.
    EXPECT_EQ(LaneRefusal(LaneType::u16, std::string(50, '9')),
              "« " + std::string(40, '9') + "… » n'est pas un entier u16 de 0 à 65535");
    EXPECT_EQ(
        LaneRefusal(LaneType::e5m2, "x"),
        "« x » n'est pas un nombre e5m2 : un signe, des chiffres avec un point, un exposant e, "
        "ou inf, nan");
}

} // namespace
