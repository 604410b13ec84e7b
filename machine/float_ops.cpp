// The names of the float operations, rounding modes and exceptions, as quadra-cli's options
// and records spell them.

#include "float_ops.h"

#include <array>

namespace machine {
namespace {

constexpr std::array<std::string_view, kFloatOpCount> kOpNames = {"add", "sub",  "mul",
                                                                  "div", "sqrt", "fma"};
constexpr std::array<std::string_view, kRoundingCount> kRoundingNames = {"nearest", "down", "up",
                                                                         "zero"};
constexpr std::array<std::string_view, kFloatExceptionCount> kExceptionNames = {
    "invalid", "divbyzero", "overflow", "underflow", "inexact"};

} // namespace

std::string_view FloatOpName(FloatOp op) noexcept {
    return kOpNames[static_cast<std::size_t>(op)];
}

std::optional<FloatOp> FloatOpNamed(std::string_view name) noexcept {
    for (std::size_t i = 0; i < kOpNames.size(); ++i)
        if (kOpNames[i] == name)
            return static_cast<FloatOp>(i);
    return std::nullopt;
}

std::string_view RoundingName(Rounding rounding) noexcept {
    return kRoundingNames[static_cast<std::size_t>(rounding)];
}

std::optional<Rounding> RoundingNamed(std::string_view name) noexcept {
    for (std::size_t i = 0; i < kRoundingNames.size(); ++i)
        if (kRoundingNames[i] == name)
            return static_cast<Rounding>(i);
    return std::nullopt;
}

std::string_view FloatExceptionName(int index) noexcept {
    return kExceptionNames[static_cast<std::size_t>(index)];
}

} // namespace machine
