// The processor's own binary64 arithmetic under a chosen rounding mode. This unit is compiled
// with -frounding-math (/fp:strict with MSVC), so that the compiler neither folds an operation
// nor moves it across the mode and flag calls; the operands are read from and the result
// written to volatile objects as a second guard, so that the operation happens between them.

#include "float_ops.h"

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
// The SSE instructions themselves: the compiler may swap the operands of a commutative
// operation, and which not-a-number comes out of two depends on their order (x86-64 takes the
// first source's). Each instruction here has A as its first source.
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
        // The 213 form computes xmm1 = xmm2 x xmm1 + xmm3, with A in xmm1, B in xmm2, C in
        // xmm3, so that a not-a-number is taken from A, then B, then C.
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

} // namespace

FloatOutcome Operate(FloatOp op, Rounding rounding, std::uint64_t a, std::uint64_t b,
                     std::uint64_t c) noexcept {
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
