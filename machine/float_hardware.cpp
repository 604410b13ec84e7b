// The processor's own binary64 arithmetic under a chosen rounding mode. This unit is compiled
// with -frounding-math (/fp:strict with MSVC), so that the compiler neither folds an operation
// nor moves it across the mode and flag calls; the operands are read from and the result
// written to volatile objects as a second guard, so that the operation happens between them.
//
// Whatever floating-point state the caller has set, an operation runs in the IEEE defaults:
// every exception masked (so none traps), subnormals neither flushed nor read as zero, no flag
// raised, the chosen mode; and the caller's state comes back exactly as it was, flags included.

#include "float_ops.h"

#include "numtext/binary64.h"

#include <bit>
#include <cfenv>
#include <cmath>

namespace machine {
namespace {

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
        // The 213 form computes xmm1 = xmm2 x xmm1 + xmm3 (A in xmm1, B in xmm2, C in xmm3).
        __asm__ volatile("vfmadd213sd %[c], %[b], %[a]" : [a] "+x"(a) : [b] "x"(b), [c] "x"(c));
        return a;
    }
    return a;
}

// The SSE control and status register: the mode in bits 13-14, the masks in bits 7-12,
// flush-to-zero (bit 15), denormals-are-zero (bit 6) and the flags (bits 0-5). The x87 unit
// has a control word (masks in bits 0-5, the mode in bits 10-11) and a status word of its own,
// which only a library's fma may use. Both encode the modes alike and hold the flags in the
// same order: invalid, denormal operand, divide by zero, overflow, underflow, inexact.
constexpr std::uint32_t kSseDefaults = 0x1F80; // all masked, no flush, no flag, to nearest
constexpr std::uint16_t kX87Defaults = 0x037F; // all masked, 64-bit significands, to nearest

// The mode's two bits, the same in both units.
constexpr unsigned ModeBits(Rounding rounding) noexcept {
    switch (rounding) {
    case Rounding::Nearest:
        return 0;
    case Rounding::Down:
        return 1;
    case Rounding::Up:
        return 2;
    case Rounding::Zero:
        return 3;
    }
    return 0;
}

std::uint32_t ReadSse() noexcept {
    std::uint32_t state;
    __asm__ volatile("stmxcsr %0" : "=m"(state) : : "memory");
    return state;
}
void WriteSse(std::uint32_t state) noexcept {
    __asm__ volatile("ldmxcsr %0" : : "m"(state) : "memory");
}

// What fnstenv stores in 64-bit mode: control, status and tag words, the last instruction's
// and operand's addresses. Storing it masks every x87 exception; loading it back restores all.
struct X87Environment {
    std::uint16_t control, unused1, status, unused2, tags, unused3;
    std::uint32_t pointers[4];
};

unsigned ExceptionsOf(unsigned status) noexcept {
    unsigned exceptions = 0;
    if ((status & 0x01) != 0)
        exceptions |= kInvalid;
    if ((status & 0x04) != 0)
        exceptions |= kDivByZero;
    if ((status & 0x08) != 0)
        exceptions |= kOverflow;
    if ((status & 0x10) != 0)
        exceptions |= kUnderflow;
    if ((status & 0x20) != 0)
        exceptions |= kInexact;
    return exceptions;
}

// The library's fma, as a processor without the FMA extension has it; it may work on either
// unit, so the x87 one is put in its defaults too and its flags are read beside SSE's.
double LibraryFma(double a, double b, double c, unsigned mode, unsigned &x87Status) noexcept {
    X87Environment caller;
    __asm__ volatile("fnstenv %0" : "=m"(caller) : : "memory");
    const std::uint16_t control = static_cast<std::uint16_t>(kX87Defaults | mode << 10);
    __asm__ volatile("fldcw %0\n\tfnclex" : : "m"(control) : "memory");
    volatile double result = std::fma(a, b, c);
    std::uint16_t status;
    __asm__ volatile("fnstsw %0" : "=m"(status) : : "memory");
    __asm__ volatile("fldenv %0" : : "m"(caller) : "memory");
    x87Status = status;
    return result;
}

FloatOutcome Run(FloatOp op, Rounding rounding, bool libraryFma, double a, double b,
                 double c) noexcept {
    const unsigned mode = ModeBits(rounding);
    const std::uint32_t caller = ReadSse();
    WriteSse(kSseDefaults | mode << 13);
    unsigned status = 0;
    volatile double result = libraryFma ? LibraryFma(a, b, c, mode, status) : Compute(op, a, b, c);
    status |= ReadSse();
    WriteSse(caller);
    return {std::bit_cast<std::uint64_t>(static_cast<double>(result)), ExceptionsOf(status)};
}

FloatOutcome Hardware(FloatOp op, Rounding rounding, double a, double b, double c) noexcept {
    return Run(op, rounding, op == FloatOp::Fma && !HasFusedMultiplyAdd(), a, b, c);
}
#else
// Elsewhere the environment's own calls: feholdexcept keeps the caller's whole environment,
// clears the flags and stops every exception from trapping; fesetenv puts it back.
int Mode(Rounding rounding) noexcept {
    switch (rounding) {
    case Rounding::Nearest:
        return FE_TONEAREST;
    case Rounding::Down:
        return FE_DOWNWARD;
    case Rounding::Up:
        return FE_UPWARD;
    case Rounding::Zero:
        return FE_TOWARDZERO;
    }
    return FE_TONEAREST;
}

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

FloatOutcome Run(FloatOp op, Rounding rounding, double a, double b, double c) noexcept {
    std::fenv_t caller;
    std::feholdexcept(&caller);
    std::fesetround(Mode(rounding));
    volatile double result = Compute(op, a, b, c);
    const int raised = std::fetestexcept(FE_ALL_EXCEPT);
    std::fesetenv(&caller);
    unsigned exceptions = 0;
    if ((raised & FE_INVALID) != 0)
        exceptions |= kInvalid;
    if ((raised & FE_DIVBYZERO) != 0)
        exceptions |= kDivByZero;
    if ((raised & FE_OVERFLOW) != 0)
        exceptions |= kOverflow;
    if ((raised & FE_UNDERFLOW) != 0)
        exceptions |= kUnderflow;
    if ((raised & FE_INEXACT) != 0)
        exceptions |= kInexact;
    return {std::bit_cast<std::uint64_t>(static_cast<double>(result)), exceptions};
}

FloatOutcome Hardware(FloatOp op, Rounding rounding, double a, double b, double c) noexcept {
    return Run(op, rounding, a, b, c);
}
#endif

} // namespace

FloatOutcome Operate(FloatOp op, Rounding rounding, std::uint64_t a, std::uint64_t b,
                     std::uint64_t c) noexcept {
    if (FloatOutcome nan{}; NanOperand(op, a, b, c, nan))
        return nan;
    // The operands through volatile objects, so that they are read where the operation runs.
    volatile double x = std::bit_cast<double>(a), y = std::bit_cast<double>(b),
                    z = std::bit_cast<double>(c);
    return Hardware(op, rounding, x, y, z);
}

FloatOutcome OperateWithLibraryFma(Rounding rounding, std::uint64_t a, std::uint64_t b,
                                   std::uint64_t c) noexcept {
    if (FloatOutcome nan{}; NanOperand(FloatOp::Fma, a, b, c, nan))
        return nan;
    volatile double x = std::bit_cast<double>(a), y = std::bit_cast<double>(b),
                    z = std::bit_cast<double>(c);
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    return Run(FloatOp::Fma, rounding, true, x, y, z);
#else
    return Run(FloatOp::Fma, rounding, x, y, z);
#endif
}

} // namespace machine
