// The float operations and rounding modes found by the names quadra-cli's options give.

#include "float_ops.h"

namespace machine {

std::optional<FloatOp> FloatOpNamed(std::string_view name) noexcept {
    for (const FloatOpRow &row : kFloatOps)
        if (row.name == name)
            return row.op;
    return std::nullopt;
}

std::optional<Rounding> RoundingNamed(std::string_view name) noexcept {
    for (const RoundingRow &row : kRoundings)
        if (row.name == name)
            return row.rounding;
    return std::nullopt;
}

} // namespace machine
