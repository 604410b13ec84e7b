// The binary64 operations on any operands, in the four rounding modes, against the processor
// as the compiler drives it through <cfenv> (result bits and exceptions; a not-a-number operand
// by the documented rule instead: the first of A, B, C, quiet, invalid when one is signalling),
// also under flush-to-zero and denormals-are-zero; the exact result text read back (rounded to
// nearest it is the result, and each directed result lies on its side of it, one step away at
// most) and the error in ulps checked for sign and size; the comparison against the double
// comparison, its steps walked and added up.

#include "fuzz_check.h"
#include "machine/float_ops.h"
#include "numtext/binary64.h"
#include "numtext/float_formats.h"
#include "numtext/neighbours.h"
#include "numtext/readings.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <xmmintrin.h>

#pragma STDC FENV_ACCESS ON

namespace {

using machine::FloatOp;
using machine::FloatOutcome;
using machine::Rounding;
using numtext::Binary64;

constexpr std::uint64_t kSign = std::uint64_t{1} << 63, kQuiet = std::uint64_t{1} << 51;
constexpr Rounding kModes[] = {Rounding::Nearest, Rounding::Down, Rounding::Up, Rounding::Zero};
constexpr int kFeModes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};

FloatOutcome Reference(FloatOp op, int mode, std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    std::fesetround(kFeModes[mode]);
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double x = std::bit_cast<double>(a), y = std::bit_cast<double>(b),
                    z = std::bit_cast<double>(c);
    volatile double r = 0;
    switch (op) {
    case FloatOp::Add:
        r = x + y;
        break;
    case FloatOp::Sub:
        r = x - y;
        break;
    case FloatOp::Mul:
        r = x * y;
        break;
    case FloatOp::Div:
        r = x / y;
        break;
    case FloatOp::Sqrt:
        r = std::sqrt(x);
        break;
    case FloatOp::Fma:
        r = std::fma(x, y, z);
        break;
    }
    const int raised = std::fetestexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetround(FE_TONEAREST);
    unsigned exceptions = 0;
    exceptions |= (raised & FE_INVALID) ? machine::kInvalid : 0u;
    exceptions |= (raised & FE_DIVBYZERO) ? machine::kDivByZero : 0u;
    exceptions |= (raised & FE_OVERFLOW) ? machine::kOverflow : 0u;
    exceptions |= (raised & FE_UNDERFLOW) ? machine::kUnderflow : 0u;
    exceptions |= (raised & FE_INEXACT) ? machine::kInexact : 0u;
    return {std::bit_cast<std::uint64_t>(static_cast<double>(r)), exceptions};
}

// A signed decimal, "-0.0025" as sign, digits "25" without leading or trailing zeros, and the
// power of ten of the first digit (-3); zero has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    int k = 0;
};

Decimal ReadDecimal(std::string_view text) {
    Decimal d;
    if (!text.empty() && text[0] == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    const std::size_t point = std::min(text.find('.'), text.size());
    std::string digits(text.substr(0, point));
    if (point < text.size())
        digits += text.substr(point + 1);
    for (const char ch : digits)
        FUZZ_CHECK(ch >= '0' && ch <= '9');
    FUZZ_CHECK(point > 0);
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {};
    d.k = static_cast<int>(point) - 1 - static_cast<int>(first);
    d.digits = digits.substr(first, digits.find_last_not_of('0') + 1 - first);
    return d;
}

// -1, 0 or 1 as x is below, equal to or above y.
int Compare(const Decimal &x, const Decimal &y) {
    const auto sign = [](const Decimal &d) { return d.digits.empty() ? 0 : d.negative ? -1 : 1; };
    if (sign(x) != sign(y))
        return sign(x) < sign(y) ? -1 : 1;
    if (sign(x) == 0)
        return 0;
    int magnitude = 0;
    if (x.k != y.k)
        magnitude = x.k < y.k ? -1 : 1;
    else if (const int c = x.digits.compare(y.digits); c != 0)
        magnitude = c < 0 ? -1 : 1;
    return x.negative ? -magnitude : magnitude;
}

double ReadError(const std::string &text) {
    char *end = nullptr;
    const double e = std::strtod(text.c_str(), &end);
    FUZZ_CHECK(end == text.c_str() + text.size() && !text.empty());
    return e;
}

void CheckOperation(FloatOp op, std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    const int operands = machine::OperandCount(op);
    const std::uint64_t given[] = {a, b, c};
    bool any_nan = false, signalling = false, all_finite = true;
    std::uint64_t first_nan = 0;
    for (int i = 0; i < operands; ++i) {
        all_finite = all_finite && Binary64::IsFinite(given[i]);
        if (!Binary64::IsNan(given[i]))
            continue;
        if (!any_nan)
            first_nan = given[i] | kQuiet;
        any_nan = true;
        signalling = signalling || (given[i] & kQuiet) == 0;
    }

    FloatOutcome outcomes[4];
    for (int mode = 0; mode < 4; ++mode) {
        const FloatOutcome outcome = machine::Operate(op, kModes[mode], a, b, c);
        outcomes[mode] = outcome;
        const FloatOutcome reference = Reference(op, mode, a, b, c);
        if (any_nan) {
            FUZZ_CHECK(outcome.bits == first_nan);
            FUZZ_CHECK(outcome.exceptions == (signalling ? machine::kInvalid : 0u));
            FUZZ_CHECK(Binary64::IsNan(reference.bits));
        } else {
            FUZZ_CHECK(outcome.bits == reference.bits);
            FUZZ_CHECK(outcome.exceptions == reference.exceptions);
        }
        // A caller flushing subnormals and reading them as zero changes nothing, and finds
        // its register as it left it.
        const unsigned caller = _mm_getcsr();
        _mm_setcsr(caller | 0x8040);
        const FloatOutcome flushing = machine::Operate(op, kModes[mode], a, b, c);
        FUZZ_CHECK(_mm_getcsr() == (caller | 0x8040));
        _mm_setcsr(caller);
        FUZZ_CHECK(flushing.bits == outcome.bits && flushing.exceptions == outcome.exceptions);
    }
    if (!all_finite) {
        for (const FloatOutcome &outcome : outcomes)
            FUZZ_CHECK(!numtext::UlpErrorText(op, a, b, c, outcome.bits));
        return;
    }

    const std::optional<std::string> exact_text = numtext::ExactResultText(op, a, b, c);
    const bool undefined = (outcomes[0].exceptions & (machine::kInvalid | machine::kDivByZero));
    if (undefined) {
        for (int mode = 0; mode < 4; ++mode)
            FUZZ_CHECK(!numtext::UlpErrorText(op, a, b, c, outcomes[mode].bits));
        return;
    }
    const std::uint64_t nearest = outcomes[0].bits;
    std::optional<Decimal> exact;
    if (exact_text) {
        exact = ReadDecimal(*exact_text);
        // Read back to nearest, the exact result is the result.
        if (exact->digits.empty()) {
            FUZZ_CHECK((nearest & ~kSign) == 0);
        } else {
            const std::string magnitude = exact->negative ? exact_text->substr(1) : *exact_text;
            const auto read = numtext::ReadFloat(numtext::FloatFormat::f64, magnitude);
            FUZZ_CHECK(read && (*read | (exact->negative ? kSign : 0)) == nearest);
        }
    } else {
        // No finite expansion: only a quotient or a root, never exact.
        FUZZ_CHECK(op == FloatOp::Div || op == FloatOp::Sqrt);
    }
    for (int mode = 0; mode < 4; ++mode) {
        const FloatOutcome &outcome = outcomes[mode];
        const bool inexact = (outcome.exceptions & machine::kInexact) != 0;
        // Every mode's result is the nearest one or a neighbour of it.
        const machine::FloatComparison apart = machine::CompareFloats(nearest, outcome.bits);
        FUZZ_CHECK(apart.order != machine::FloatOrder::Unordered && apart.steps <= 1);
        // Where the result lies from the exact value: -1 below, 0 on it, 1 above.
        int side = 0;
        if (exact) {
            if (Binary64::IsFinite(outcome.bits))
                side = Compare(ReadDecimal(numtext::ExactText(outcome.bits)), *exact);
            else
                side = Binary64::Sign(outcome.bits) ? -1 : 1;
            FUZZ_CHECK((side != 0) == inexact);
        } else {
            FUZZ_CHECK(inexact);
        }
        if (kModes[mode] == Rounding::Down)
            FUZZ_CHECK(side <= 0);
        if (kModes[mode] == Rounding::Up)
            FUZZ_CHECK(side >= 0);
        if (kModes[mode] == Rounding::Zero && exact && !exact->digits.empty())
            FUZZ_CHECK(side == 0 || (side < 0) != exact->negative);

        const std::optional<std::string> error = numtext::UlpErrorText(op, a, b, c, outcome.bits);
        FUZZ_CHECK(error.has_value() == Binary64::IsFinite(outcome.bits));
        if (!error || (outcome.exceptions & machine::kOverflow) != 0)
            continue;
        // The sign and zero from the text itself: an error may lie below binary64's range.
        const double e = ReadError(*error);
        const bool zero = *error == "0", negative = error->starts_with('-');
        FUZZ_CHECK(!zero == inexact);
        if (exact)
            FUZZ_CHECK((!zero && !negative) == (side > 0) && (!zero && negative) == (side < 0));
        if (kModes[mode] == Rounding::Down)
            FUZZ_CHECK(zero || negative);
        if (kModes[mode] == Rounding::Up)
            FUZZ_CHECK(!negative);
        FUZZ_CHECK(std::fabs(e) <= (mode == 0 ? 0.5 : 1.0));
    }
}

void CheckComparison(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    const machine::FloatComparison ab = machine::CompareFloats(a, b);
    const double x = std::bit_cast<double>(a), y = std::bit_cast<double>(b);
    const machine::FloatOrder order = x < y    ? machine::FloatOrder::Less
                                      : x == y ? machine::FloatOrder::Equal
                                      : x > y  ? machine::FloatOrder::Greater
                                               : machine::FloatOrder::Unordered;
    FUZZ_CHECK(ab.order == order);
    FUZZ_CHECK(ab.xored == (a ^ b));
    FUZZ_CHECK(ab.firstDifference == (a == b ? -1 : 63 - std::countl_zero(a ^ b)));
    const std::optional<std::string> text = machine::StepsText(ab);
    if (order == machine::FloatOrder::Unordered) {
        FUZZ_CHECK(ab.steps == 0 && !text);
        return;
    }
    FUZZ_CHECK((ab.steps == 0) == (order == machine::FloatOrder::Equal));
    FUZZ_CHECK(ab.steps == 0 || ab.stepsNegative == (order == machine::FloatOrder::Greater));
    FUZZ_CHECK(text && *text == (ab.stepsNegative ? "-" : "") + std::to_string(ab.steps));
    // Walking the steps from the lower one reaches the higher one.
    const std::uint64_t low = ab.stepsNegative ? b : a, high = ab.stepsNegative ? a : b;
    FUZZ_CHECK(std::bit_cast<double>(numtext::StepUp(low, ab.steps)) ==
               std::bit_cast<double>(high));
    FUZZ_CHECK(std::bit_cast<double>(numtext::StepDown(high, ab.steps)) ==
               std::bit_cast<double>(low));
    // One step is the next value; steps add up along the line.
    if (std::isfinite(x) && numtext::NextUp(a) != a)
        FUZZ_CHECK(machine::CompareFloats(a, numtext::NextUp(a)).steps == 1);
    const double z = std::bit_cast<double>(c);
    if (!std::isnan(z) && x <= y && y <= z)
        FUZZ_CHECK(machine::CompareFloats(a, c).steps ==
                   ab.steps + machine::CompareFloats(b, c).steps);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 26)
        return 0;
    const auto op = static_cast<FloatOp>(data[0] % machine::kFloatOpCount);
    std::uint64_t a, b, c;
    std::memcpy(&a, data + 2, 8);
    std::memcpy(&b, data + 10, 8);
    std::memcpy(&c, data + 18, 8);
    // Shapes random bytes seldom take: C near -A x B, where the fused product's low bits
    // decide; B near A, where a difference cancels.
    if ((data[1] & 1) != 0 && op == FloatOp::Fma) {
        const FloatOutcome product = machine::Operate(FloatOp::Mul, Rounding::Nearest, a, b, 0);
        c = (product.bits ^ kSign) + (c % 5) - 2;
    }
    if ((data[1] & 2) != 0)
        b = (a ^ ((data[1] & 4) != 0 ? kSign : 0)) + (b % 9) - 4;
    CheckOperation(op, a, b, c);
    CheckComparison(a, b, c);
    return 0;
}
