// The processor's own binary64 arithmetic under a chosen rounding mode. This unit is compiled
// with -frounding-math (/fp:strict with MSVC), so that the compiler neither folds an operation
// nor moves it across the mode and flag calls; the operands are read from and the result
// written to volatile objects as a second guard, so that the operation happens between them.

#include "float_ops.h"

#include "numtext/binary64.h"

#include <bit>
#include <cfenv>
#include <cmath>

namespace machine {
namespace {

constexpr int kModes[kRoundingCount] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};

constexpr struct {
    int flag;
    unsigned exception;
} kFlags[kFloatExceptionCount] = {
    {FE_INVALID, kInvalid},     {FE_DIVBYZERO, kDivByZero}, {FE_OVERFLOW, kOverflow},
    {FE_UNDERFLOW, kUnderflow}, {FE_INEXACT, kInexact},
};
constexpr int kAllFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The SSE instructions themselves, each with A as its first source: the instruction a user
// would write, not whichever form and operand order the compiler picks.
bool HasFusedMultiplyAdd() noexcept {
    static const bool has = __builtin_cpu_supports("fma");
    return has;
}

double Compute(FloatOp op, double a, double b, double c) noexcept {
    switch (op) {
    case FloatOp::Add:
        __asm__ volatile("addsd %[b], %[a]" : [a] "+x"(a) : [b] "x"(b));
        return a;
    case FloatOp::Sub:
        __asm__ volatile("subsd %[b], %[a]" : [a] "+x"(a) : [b] "x"(b));
        return a;
    case FloatOp::Mul:
        __asm__ volatile("mulsd %[b], %[a]" : [a] "+x"(a) : [b] "x"(b));
        return a;
    case FloatOp::Div:
        __asm__ volatile("divsd %[b], %[a]" : [a] "+x"(a) : [b] "x"(b));
        return a;
    case FloatOp::Sqrt:
        __asm__ volatile("sqrtsd %[a], %[a]" : [a] "+x"(a));
        return a;
    case FloatOp::Fma:
        // Fused multiply-add came with the FMA extension; older processors have the library's.
        // The 213 form computes xmm1 = xmm2 x xmm1 + xmm3 (A in xmm1, B in xmm2, C in xmm3).
        if (!HasFusedMultiplyAdd())
            return std::fma(a, b, c);
        __asm__ volatile("vfmadd213sd %[c], %[b], %[a]" : [a] "+x"(a) : [b] "x"(b), [c] "x"(c));
        return a;
    }
    return a;
}
#else
double Compute(FloatOp op, double a, double b, double c) noexcept {
    switch (op) {
    case FloatOp::Add:
        return a + b;
    case FloatOp::Sub:
        return a - b;
    case FloatOp::Mul:
        return a * b;
    case FloatOp::Div:
        return a / b;
    case FloatOp::Sqrt:
        return std::sqrt(a);
    case FloatOp::Fma:
        return std::fma(a, b, c);
    }
    return a;
}
#endif

#if defined(__MINGW32__)
// mingw-w64's fesetexceptflag writes zero into the SSE control register, unmasking every
// exception, and its fesetenv leaves that register as it is: there the flags are kept as
// fetestexcept reports them and raised again afterwards. Every exception stays masked, so
// raising a flag only sets it. (Elsewhere this costs twice the time of the pair below.)
using CallerFlags = int;
CallerFlags KeepFlags() noexcept {
    return std::fetestexcept(kAllFlags);
}
void RestoreFlags(CallerFlags flags) noexcept {
    std::feclearexcept(kAllFlags);
    if (flags != 0)
        std::feraiseexcept(flags);
}
#else
using CallerFlags = std::fexcept_t;
CallerFlags KeepFlags() noexcept {
    std::fexcept_t flags;
    std::fegetexceptflag(&flags, kAllFlags);
    return flags;
}
void RestoreFlags(const CallerFlags &flags) noexcept {
    std::fesetexceptflag(&flags, kAllFlags);
}
#endif

// A not-a-number operand decides the result before the arithmetic runs, by one rule for every
// operation and every processor: the first not-a-number of A, B and C (of those the operation
// takes), made quiet; invalid when any of them is signalling. Processors differ here (which
// operand of a fused multiply-add wins, what a library's fma does), so the rule is not theirs.
bool NanOperand(FloatOp op, std::uint64_t a, std::uint64_t b, std::uint64_t c,
                FloatOutcome &outcome) noexcept {
    constexpr std::uint64_t kQuiet = std::uint64_t{1} << 51;
    const std::uint64_t operands[] = {a, b, c};
    bool found = false, signalling = false;
    for (int i = 0; i < OperandCount(op); ++i) {
        if (!numtext::Binary64::IsNan(operands[i]))
            continue;
        if (!found)
            outcome.bits = operands[i] | kQuiet;
        found = true;
        signalling = signalling || (operands[i] & kQuiet) == 0;
    }
    outcome.exceptions = signalling ? kInvalid : 0u;
    return found;
}

} // namespace

FloatOutcome Operate(FloatOp op, Rounding rounding, std::uint64_t a, std::uint64_t b,
                     std::uint64_t c) noexcept {
    if (FloatOutcome nan{}; NanOperand(op, a, b, c, nan))
        return nan;

    // Step 1: keep the caller's mode and flags, then set the mode and start with no flag.
    const int caller_mode = std::fegetround();
    const CallerFlags caller_flags = KeepFlags();
    std::fesetround(kModes[static_cast<int>(rounding)]);
    std::feclearexcept(kAllFlags);

    // Step 2: the operation, between volatile reads and a volatile write.
    volatile double x = std::bit_cast<double>(a), y = std::bit_cast<double>(b),
                    z = std::bit_cast<double>(c);
    volatile double result = Compute(op, x, y, z);
    const int raised = std::fetestexcept(kAllFlags);

    // Step 3: the caller's flags and mode back.
    RestoreFlags(caller_flags);
    std::fesetround(caller_mode);

    unsigned exceptions = 0;
    for (const auto &flag : kFlags)
        if ((raised & flag.flag) != 0)
            exceptions |= flag.exception;
    return {std::bit_cast<std::uint64_t>(static_cast<double>(result)), exceptions};
}

} // namespace machine
