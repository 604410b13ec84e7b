#pragma once

#include <QString>

#include <string_view>

// The texts views/ builds are UTF-8; every widget of app/ takes them through this one door.
inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
