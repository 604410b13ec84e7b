#pragma once

// What each view of the window shows for a pattern after a refresh, by control name, as the
// number text and view libraries write it.
#include "numtext/int_text.h"
#include "numtext/number_format.h"
#include "numtext/real_text.h"
#include "views/views.h"

#include <QList>
#include <QString>

#include <bit>
#include <cstdint>
#include <string>

struct ViewText {
    const char *control;
    QString text;
};

inline QList<ViewText> ViewTexts(std::uint64_t bits) {
    const auto latin1 = [](const std::string &text) {
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    };
    return {
        {"edInt", latin1(numtext::Int64Text(std::bit_cast<std::int64_t>(bits)))},
        {"edDouble", latin1(numtext::RealText(bits, numtext::NumberFormat{}))},
        {"txtHexa", latin1(views::HexLine(bits))},
        {"txtBin", latin1(views::BinaryLine(bits))},
        {"txtSign", latin1(views::SignBox(bits))},
        {"txtExp", latin1(views::ExponentBox(bits))},
        {"txtMant", latin1(views::FractionBox(bits))},
    };
}
