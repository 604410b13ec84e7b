// The conversions engine against two judges: a plain reference written from the manuals and the
// language rules (exact rationals and binary searches, no bit tricks), and the processor itself
// where it has the instruction (x86-64 with AVX-512F and F16C).

#include "machine/conversions.h"

#include "support/conversions_reference.h"
#include "support/exact_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace conversions_reference;
using exact_float::Natural;
using machine::FloatOutcome;
using machine::IntOutcome;
using machine::IntResultKind;
using machine::IntRule;
using machine::IntType;
using machine::Narrowing;
using machine::Rounding;
using numtext::FloatFormat;

// The sweeps below walk these four lists, so an enumerator left out of one is not swept against
// the reference or the processor. Nothing here compares their lengths with the engine's own
// counts; a new rule, type or narrowing has to be added by hand.
constexpr Rounding kModes[] = {Rounding::Nearest, Rounding::Down, Rounding::Up, Rounding::Zero};
// The signed types come first and the unsigned ones after, four widths each. The sweeps try them
// with each rule, so a pair that a rule does not offer is compared too and must come out absent on
// both sides.
constexpr IntType kTypes[] = {IntType::i8, IntType::i16, IntType::i32, IntType::i64,
                              IntType::u8, IntType::u16, IntType::u32, IntType::u64};
// The named cases show how far the rules part on one input: 1e10 to i32 is undefined in c, a trap
// in wasm, 0x80000000 in x86, 0x7FFFFFFF in arm64 and 1410065408 in js.
constexpr IntRule kRules[] = {IntRule::c,      IntRule::x86,      IntRule::arm64, IntRule::riscv,
                              IntRule::wasm,   IntRule::wasm_sat, IntRule::java,  IntRule::rust,
                              IntRule::dotnet, IntRule::js};
// The two via_f32 entries round twice, first to binary32 and then to the narrow format, so they
// may differ from the direct f16 and bf16 entries. The two sat entries differ from their plain
// forms where the result would be infinite.
constexpr Narrowing kNarrowings[] = {
    Narrowing::f32,      Narrowing::f16,         Narrowing::bf16,
    Narrowing::e5m2,     Narrowing::e4m3,        Narrowing::e5m2_sat,
    Narrowing::e4m3_sat, Narrowing::f16_via_f32, Narrowing::bf16_via_f32};

// The engine takes binary64 patterns rather than doubles. Copying the bits keeps apart what a
// comparison of doubles would not: Bits(0.0) is 0 and Bits(-0.0) is 0x8000000000000000.
std::uint64_t Bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// Sixteen digits and the terminator need 17 characters, so 20 is enough. The cast makes the
// argument match %llX where uint64_t is another type of the same width. A narrower pattern is
// padded with leading zeros.
std::string Hex(std::uint64_t bits) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(bits));
    return text;
}

// A generator of binary64 patterns that lands often on the edges: every format's range, exact
// values, halfway points and their neighbours, integers near the types' bounds, not-a-numbers.
class Patterns {
  public:
    // The same seed gives the same patterns in each run, so a failure can be repeated. The draws
    // are reduced with % and not with a standard distribution, whose results may differ between
    // libraries.
    explicit Patterns(std::uint64_t seed) : random_(seed) {}
    std::uint64_t operator()() {
        // The first draw supplies the sign and the fraction, and the later draws only choose how
        // to shape them. Reordering the draws changes the inputs that every seed stands for.
        const std::uint64_t raw = random_();
        switch (random_() % 8) {
        case 0:
            return raw;
        case 1: // a not-a-number or an infinity with any payload
            // The mask keeps the sign and the 52 fraction bits, and the OR fills the 11 exponent
            // bits. Bit 51, which tells quiet from signalling, stays random, so both kinds come
            // up. The last term at times forces bit 0 to one, which rules out an empty payload.
            return (raw & 0x800FFFFFFFFFFFFF) | 0x7FF0000000000000 |
                   (random_() % 4 == 0 ? 0 : random_() % 2);
        case 2: // a subnormal
            // Clearing the exponent field leaves the sign and the fraction. Such values lie below
            // the smallest subnormal of each narrow format, so they round to zero or to that
            // smallest value, as the mode says.
            return raw & 0x800FFFFFFFFFFFFF;
        // Five draws in eight come here. The exponent field runs from 863 to 1162, powers -160 to
        // 139, which reaches below binary32's smallest subnormal, 2^-149, and above its largest
        // value, just under 2^128.
        default: {
            // Exponents from binary32's subnormals to past 2^64; a fraction cut short, so that
            // narrow formats meet exact values and ties, then nudged by one unit or not.
            const int exponent = 1023 - 160 + static_cast<int>(random_() % 300);
            // The number of leading fraction bits that survive, 0 to 52. With 10 kept the value
            // fits a normal binary16 exactly; with 11 kept and the last of them set, it lies
            // halfway between two binary16 values.
            const int kept = static_cast<int>(random_() % 53);
            std::uint64_t fraction =
                kept == 0 ? 0 : (raw & 0xFFFFFFFFFFFFF) >> (52 - kept) << (52 - kept);
            // The fraction moves by -1, 0 or +1, which puts the value just beside an exact value
            // or a tie. The mask stops a borrow or a carry from reaching the exponent: 0 minus 1
            // becomes 0xFFFFFFFFFFFFF, the other end of the same power of two.
            fraction = (fraction + (random_() % 3) - 1) & 0xFFFFFFFFFFFFF;
            return (raw & 0x8000000000000000) | std::uint64_t(exponent) << 52 | fraction;
        }
        }
    }

  private:
    // A pattern uses two or more draws depending on its case, so the whole sequence depends on the
    // order of calls on one object. Each test makes its own generator for that reason.
    std::mt19937_64 random_;
};

// ---- The processor ----------------------------------------------------------------------------

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
constexpr bool kOnX86 = true;

// MXCSR with every exception masked and the mode in bits 13-14 (the modes' order is the
// field's); its status bits 0-5 back as exceptions (the denormal-operand flag, bit 1, is not
// one of IEEE's).
std::uint32_t ControlFor(Rounding mode) {
    // 0x1F80 sets the six mask bits, 7 to 12, and leaves the six flags clear; an unmasked
    // exception would interrupt the program instead of setting a flag. The flush-to-zero and
    // denormals-are-zero bits stay 0, so subnormals count in full. A field of 2, round up, gives
    // 0x5F80.
    return 0x1F80u | static_cast<std::uint32_t>(mode) << 13;
}
// The flags are translated one by one, so the engine's constants need not have the processor's bit
// positions. The argument may be the whole MXCSR: 0x1FB0 has bits 4 and 5 set and gives underflow
// and inexact, while its mask bits are ignored.
unsigned ExceptionsOf(std::uint32_t status) {
    unsigned exceptions = 0;
    if (status & 0x01)
        exceptions |= kInvalid;
    // A conversion does not divide, so this flag is not expected; translating it all the same
    // makes a stray one show up as a mismatch.
    if (status & 0x04)
        exceptions |= machine::kDivByZero;
    if (status & 0x08)
        exceptions |= kOverflow;
    if (status & 0x10)
        exceptions |= kUnderflow;
    if (status & 0x20)
        exceptions |= kInexact;
    return exceptions;
}

// What one conversion left behind, in the form the engine's outcomes are compared with.
struct Hardware {
    // The result sits in the low bits with zeros above, whatever its width, so it can be compared
    // directly with the engine's 64-bit field.
    std::uint64_t bits;
    // The flags in the engine's constants, already translated by ExceptionsOf, not as MXCSR bits.
    unsigned exceptions;
};

// Each block keeps the caller's MXCSR, loads the mode with every flag clear, runs the
// instructions, reads the flags and puts the caller's MXCSR back.
#define QUADRA_MXCSR_IN "stmxcsr %[saved]\n\tldmxcsr %[control]\n\t"
// The flags must be stored before the old MXCSR is loaded, since that load overwrites them. Both
// macros refer to operands by name, so each block that uses them has to declare saved, status and
// control.
#define QUADRA_MXCSR_OUT "\n\tstmxcsr %[status]\n\tldmxcsr %[saved]"

// cvttsd2si (32 and 64 bits) and vcvttsd2usi (32 and 64 bits); a 32-bit result zero-extends.
Hardware HardwareToInteger(IntType type, std::uint64_t pattern) {
    // The bits become a double without a conversion, so a signalling not-a-number reaches the
    // instruction as it is and raises its own flag there.
    const double x = std::bit_cast<double>(pattern);
    // These instructions truncate whatever the mode is, so the mode loaded here does not affect
    // the result; only the cleared flags and the masks matter.
    const std::uint32_t control = ControlFor(Rounding::Nearest);
    // The instructions that store and load MXCSR take memory operands only, which is why these are
    // bound with "m" and not to registers.
    std::uint32_t saved, status;
    std::uint64_t r;
    switch (type) {
    // The register name sets the width of the conversion: %q gives the 64-bit name and %k the
    // 32-bit one. Writing the 32-bit name clears the upper half, so -1.0 to i32 comes back as
    // 0x00000000FFFFFFFF.
    case IntType::i64:
        __asm__ volatile(QUADRA_MXCSR_IN "cvttsd2si %[x], %q[r]" QUADRA_MXCSR_OUT
                         : [saved] "=m"(saved), [status] "=m"(status), [r] "=r"(r)
                         : [control] "m"(control), [x] "x"(x));
        break;
    case IntType::i32:
        __asm__ volatile(QUADRA_MXCSR_IN "cvttsd2si %[x], %k[r]" QUADRA_MXCSR_OUT
                         : [saved] "=m"(saved), [status] "=m"(status), [r] "=r"(r)
                         : [control] "m"(control), [x] "x"(x));
        break;
    // The unsigned forms belong to AVX-512F, so the caller must ask HasAvx512 before passing u64
    // or u32; on a processor without it the instruction faults.
    case IntType::u64:
        __asm__ volatile(QUADRA_MXCSR_IN "vcvttsd2usi %[x], %q[r]" QUADRA_MXCSR_OUT
                         : [saved] "=m"(saved), [status] "=m"(status), [r] "=r"(r)
                         : [control] "m"(control), [x] "x"(x));
        break;
    // Any type not named above is converted as u32. The callers pass just i32, i64, u32 and u64,
    // and a narrower type would get a 32-bit result here.
    default:
        __asm__ volatile(QUADRA_MXCSR_IN "vcvttsd2usi %[x], %k[r]" QUADRA_MXCSR_OUT
                         : [saved] "=m"(saved), [status] "=m"(status), [r] "=r"(r)
                         : [control] "m"(control), [x] "x"(x));
        break;
    }
    return {r, ExceptionsOf(status)};
}

// cvtsd2ss.
Hardware HardwareToBinary32(Rounding mode, std::uint64_t pattern) {
    const double x = std::bit_cast<double>(pattern);
    const std::uint32_t control = ControlFor(mode);
    std::uint32_t saved, status, r;
    // The scratch register is marked early-clobber because it is zeroed before x is read. Without
    // the mark the compiler could put both in one register, and the input would be lost.
    float t;
    __asm__ volatile(QUADRA_MXCSR_IN "vxorps %[t], %[t], %[t]\n\t"
                                     "cvtsd2ss %[x], %[t]\n\t"
                                     "vmovd %[t], %[r]" QUADRA_MXCSR_OUT
                     : [saved] "=m"(saved), [status] "=m"(status), [r] "=r"(r), [t] "=&x"(t)
                     : [control] "m"(control), [x] "x"(x));
    return {r, ExceptionsOf(status)};
}

// cvtsd2ss then vcvtps2ph with the mode MXCSR holds (immediate 4), the other lanes zero so that
// they raise nothing; the flags of both steps together.
Hardware HardwareToBinary16ViaBinary32(Rounding mode, std::uint64_t pattern) {
    const double x = std::bit_cast<double>(pattern);
    const std::uint32_t control = ControlFor(mode);
    std::uint32_t saved, status, r;
    // Both are early-clobber outputs, since each is written while operands are still in use.
    // cvtsd2ss changes only the low lane, so the zeros placed in t beforehand are what vcvtps2ph
    // finds in the other three.
    float t, h;
    __asm__ volatile(
        QUADRA_MXCSR_IN "vxorps %[t], %[t], %[t]\n\t"
                        "cvtsd2ss %[x], %[t]\n\t"
                        "vcvtps2ph $4, %[t], %[h]\n\t"
                        "vmovd %[h], %[r]" QUADRA_MXCSR_OUT
        : [saved] "=m"(saved), [status] "=m"(status), [r] "=r"(r), [t] "=&x"(t), [h] "=&x"(h)
        : [control] "m"(control), [x] "x"(x));
    // vmovd moves 32 bits, which are two binary16 lanes; the mask keeps the one that was asked
    // for. MXCSR flags add up until they are cleared, so one read after both steps gives their
    // union.
    return {r & 0xFFFF, ExceptionsOf(status)};
}

// vcvtps2ph alone, on a binary32 pattern.
Hardware HardwareBinary32ToBinary16(Rounding mode, std::uint32_t single) {
    // The input goes in through a general register, so no floating conversion touches a signalling
    // pattern on the way. vmovd clears the rest of the vector register, so the other lanes are
    // zero without a separate step.
    const std::uint32_t control = ControlFor(mode);
    std::uint32_t saved, status, r;
    float t, h;
    __asm__ volatile(
        QUADRA_MXCSR_IN "vmovd %[in], %[t]\n\t"
                        "vcvtps2ph $4, %[t], %[h]\n\t"
                        "vmovd %[h], %[r]" QUADRA_MXCSR_OUT
        : [saved] "=m"(saved), [status] "=m"(status), [r] "=r"(r), [t] "=&x"(t), [h] "=&x"(h)
        : [control] "m"(control), [in] "r"(single));
    return {r & 0xFFFF, ExceptionsOf(status)};
}

// cvtsi2sd, cvtsi2ss, vcvtusi2sd and vcvtusi2ss from a 64-bit register.
Hardware HardwareFromInteger(std::uint64_t pattern, bool isUnsigned, FloatFormat format,
                             Rounding mode) {
    const std::uint32_t control = ControlFor(mode);
    std::uint32_t saved, status;
    std::uint64_t r;
    // The register serves both result formats; in the binary32 branches just its low 32 bits are
    // read, and the move to %k[r] clears the upper half of r.
    double t;
    // Any format other than f64 is treated as binary32, so callers must pass only f64 or f32.
    const bool binary64 = format == FloatFormat::f64;
    // These instructions write only the low element and take the rest from a vector register, so t
    // is cleared first and does not depend on old contents. Unlike truncation to an integer, they
    // obey the loaded mode: a 64-bit integer may need more than the 53 bits of binary64 or the 24
    // of binary32.
    if (!isUnsigned && binary64)
        __asm__ volatile(QUADRA_MXCSR_IN "vxorps %[t], %[t], %[t]\n\t"
                                         "cvtsi2sdq %[v], %[t]\n\t"
                                         "vmovq %[t], %[r]" QUADRA_MXCSR_OUT
                         : [saved] "=m"(saved), [status] "=m"(status), [r] "=r"(r), [t] "=&x"(t)
                         : [control] "m"(control), [v] "r"(pattern));
    else if (!isUnsigned)
        __asm__ volatile(QUADRA_MXCSR_IN "vxorps %[t], %[t], %[t]\n\t"
                                         "cvtsi2ssq %[v], %[t]\n\t"
                                         "vmovd %[t], %k[r]" QUADRA_MXCSR_OUT
                         : [saved] "=m"(saved), [status] "=m"(status), [r] "=r"(r), [t] "=&x"(t)
                         : [control] "m"(control), [v] "r"(pattern));
    else if (binary64)
        __asm__ volatile(QUADRA_MXCSR_IN "vxorps %[t], %[t], %[t]\n\t"
                                         "vcvtusi2sdq %[v], %[t], %[t]\n\t"
                                         "vmovq %[t], %[r]" QUADRA_MXCSR_OUT
                         : [saved] "=m"(saved), [status] "=m"(status), [r] "=r"(r), [t] "=&x"(t)
                         : [control] "m"(control), [v] "r"(pattern));
    else
        __asm__ volatile(QUADRA_MXCSR_IN "vxorps %[t], %[t], %[t]\n\t"
                                         "vcvtusi2ssq %[v], %[t], %[t]\n\t"
                                         "vmovd %[t], %k[r]" QUADRA_MXCSR_OUT
                         : [saved] "=m"(saved), [status] "=m"(status), [r] "=r"(r), [t] "=&x"(t)
                         : [control] "m"(control), [v] "r"(pattern));
    return {r, ExceptionsOf(status)};
}

// To be called before any vcvttsd2usi or vcvtusi2sd block runs. The compiler accepts those
// instructions in the assembly text whatever the machine is, so this run-time question is the
// guard.
bool HasAvx512() {
    return __builtin_cpu_supports("avx512f");
}
bool HasF16c() {
    // AVX is asked for as well because the blocks that use vcvtps2ph also use vxorps and vmovd,
    // which are AVX encodings.
    return __builtin_cpu_supports("f16c") && __builtin_cpu_supports("avx");
}
#else
// On other targets neither Hardware nor its functions exist, so a test that calls them must keep
// the calls under the same condition as above; this constant alone does not hide them from the
// compiler.
constexpr bool kOnX86 = false;
#endif

// ---- Inputs ---------------------------------------------------------------------------------

constexpr double kTwo31 = 2147483648.0, kTwo63 = 9223372036854775808.0,
                 kTwo64 = 18446744073709551616.0;

// The integer types' edges and their neighbours, fractions, and the classes.
std::vector<std::uint64_t> IntegerEdges() {
    std::vector<std::uint64_t> edges;
    // Bounds apply after truncation: 2^31 - 0.5 becomes 2147483647 and fits i32, and so does -2^31
    // - 0.5, but -2^31 - 1 does not. Near 2^63 a binary64 cannot hold every integer, so nextafter
    // gives the real neighbours: 2^63 - 1024, -2^63 - 2048 and 2^64 - 2048.
    const double values[] = {0.0,
                             -0.0,
                             0.5,
                             -0.5,
                             -0.999999,
                             -1.0,
                             -1.5,
                             1.5,
                             127.0,
                             127.9,
                             128.0,
                             -128.0,
                             -128.9,
                             -129.0,
                             255.5,
                             256.0,
                             32767.0,
                             32768.0,
                             -32768.5,
                             -32769.0,
                             65535.0,
                             65536.0,
                             70000.0,
                             kTwo31,
                             kTwo31 - 1,
                             kTwo31 - 0.5,
                             -kTwo31,
                             -kTwo31 - 0.5,
                             -kTwo31 - 1,
                             2 * kTwo31 - 1,
                             2 * kTwo31 - 0.25,
                             2 * kTwo31,
                             1e10,
                             -1e10,
                             kTwo63,
                             -kTwo63,
                             std::nextafter(kTwo63, 0.0),
                             std::nextafter(-kTwo63, -kTwo64),
                             kTwo64,
                             std::nextafter(kTwo64, 0.0),
                             1e300,
                             -1e300,
                             5e-324,
                             -5e-324,
                             HUGE_VAL,
                             -HUGE_VAL};
    for (const double x : values)
        edges.push_back(Bits(x));
    // These are listed as patterns, not as doubles, to fix the sign, the payload and the
    // signalling state. 0x7FF0000000000001 is signalling because bit 51 is clear; the other three
    // are quiet.
    for (const std::uint64_t nan :
         {0x7FF8000000000000u, 0xFFF8000000000000u, 0x7FF0000000000001u, 0xFFFFFFFFFFFFFFFFu})
        edges.push_back(nan);
    return edges;
}

std::vector<std::uint64_t> WithRandom(std::vector<std::uint64_t> inputs, int count,
                                      std::uint64_t seed) {
    // The given inputs stay in front and the random ones follow, so the edges are tried first and
    // a failure on one of them is the first reported.
    Patterns patterns(seed);
    for (int i = 0; i < count; ++i)
        inputs.push_back(patterns());
    return inputs;
}

// ---- Binary64 to integers ---------------------------------------------------------------------

struct IntCase {
    // A double and not a pattern, since these rows need no particular payload; the test turns it
    // into bits just before the call.
    double x;
    IntRule rule;
    IntType type;
    // Holds both the kind and the bits, and both are compared. A row whose kind is Undefined or
    // Trap therefore also requires zero bits from the engine.
    IntOutcome expected;
};

TEST(ConversionsToInteger, NamedCases) {
    const double nan = std::nan("");
    const auto undefined = IntOutcome{IntResultKind::Undefined, 0};
    const auto trap = IntOutcome{IntResultKind::Trap, 0};
    // Results are patterns of the target's own width with zeros above. 1e10 is 0x2540BE400: js
    // keeps the low 32 bits, 0x540BE400, or the low 16, 0xE400. java first saturates to the int
    // 0x7FFFFFFF, whose low 16 bits are 0xFFFF, while rust saturates at i16 itself, 0x7FFF. -129
    // is 0xFFFFFF7F as an int, so java's i8 gets 0x7F.
    const IntCase cases[] = {
        // (int)NaN and (int)1e10 on each machine and in each language.
        {nan, IntRule::c, IntType::i32, undefined},
        {nan, IntRule::x86, IntType::i32, Value(0x80000000)},
        {nan, IntRule::arm64, IntType::i32, Value(0)},
        {nan, IntRule::riscv, IntType::i32, Value(0x7FFFFFFF)},
        {nan, IntRule::wasm, IntType::i32, trap},
        {nan, IntRule::wasm_sat, IntType::i32, Value(0)},
        {nan, IntRule::java, IntType::i32, Value(0)},
        {nan, IntRule::rust, IntType::i32, Value(0)},
        {nan, IntRule::dotnet, IntType::i32, Value(0)},
        {nan, IntRule::js, IntType::i32, Value(0)},
        {1e10, IntRule::c, IntType::i32, undefined},
        {1e10, IntRule::x86, IntType::i32, Value(0x80000000)},
        {1e10, IntRule::arm64, IntType::i32, Value(0x7FFFFFFF)},
        {1e10, IntRule::riscv, IntType::i32, Value(0x7FFFFFFF)},
        {1e10, IntRule::wasm, IntType::i32, trap},
        {1e10, IntRule::js, IntType::i32, Value(1410065408)},
        // Narrow types: Java narrows the int, Rust and .NET saturate, JavaScript wraps.
        {1e10, IntRule::java, IntType::i16, Value(0xFFFF)},
        {1e10, IntRule::rust, IntType::i16, Value(0x7FFF)},
        {1e10, IntRule::dotnet, IntType::i8, Value(0x7F)},
        {1e10, IntRule::js, IntType::i16, Value(0xE400)},
        {-1.0, IntRule::java, IntType::u16, Value(0xFFFF)},
        {70000.0, IntRule::java, IntType::u16, Value(70000 & 0xFFFF)},
        {-129.0, IntRule::java, IntType::i8, Value(0x7F)},
        {-129.0, IntRule::js, IntType::u8, Value(127)},
        {-1.0, IntRule::rust, IntType::u8, Value(0)},
        {300.7, IntRule::rust, IntType::u8, Value(255)},
        {-1.9, IntRule::js, IntType::u32, Value(0xFFFFFFFF)},
        {HUGE_VAL, IntRule::js, IntType::i32, Value(0)},
        // Unsigned x86: all ones from -1 down; -1 < x < 0 truncates to 0.
        {-1.0, IntRule::x86, IntType::u32, Value(0xFFFFFFFF)},
        {-0.75, IntRule::x86, IntType::u64, Value(0)},
        {kTwo64, IntRule::x86, IntType::u64, Value(~std::uint64_t{0})},
        {kTwo63, IntRule::x86, IntType::u64, Value(0x8000000000000000)},
        {kTwo63, IntRule::x86, IntType::i64, Value(0x8000000000000000)},
        {-kTwo63, IntRule::c, IntType::i64, Value(0x8000000000000000)},
        {-5.0, IntRule::arm64, IntType::u32, Value(0)},
        {nan, IntRule::riscv, IntType::u64, Value(~std::uint64_t{0})},
        {-HUGE_VAL, IntRule::riscv, IntType::i64, Value(0x8000000000000000)},
        {-kTwo31 - 0.5, IntRule::wasm, IntType::i32, Value(0x80000000)},
        {-kTwo31 - 1, IntRule::wasm, IntType::i32, trap},
        {2.5, IntRule::c, IntType::u8, Value(2)},
        // No conversion to that type in the row.
        {1.0, IntRule::x86, IntType::i16, kAbsent},
        {1.0, IntRule::arm64, IntType::u8, kAbsent},
        {1.0, IntRule::java, IntType::u32, kAbsent},
        {1.0, IntRule::js, IntType::i64, kAbsent},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(std::to_string(t.x) + " " + std::string(machine::IntRuleName(t.rule)) + " " +
                     std::string(machine::IntTypeName(t.type)));
        // The engine takes the rule before the type and the input as bits. EXPECT is used below so
        // that one wrong row does not hide the rows after it.
        const IntOutcome outcome = machine::ToInteger(t.rule, t.type, Bits(t.x));
        EXPECT_EQ(outcome.kind, t.expected.kind);
        EXPECT_EQ(outcome.bits, t.expected.bits);
    }
}

TEST(ConversionsToInteger, Exceptions) {
    // The exceptions depend on the type and the value, with no rule involved. The range is judged
    // after truncation: 127.5 becomes 127, fits i8 and is only inexact, while 128.0 is invalid. In
    // the same way -0.5 becomes 0 and suits u16, but -1.0 does not.
    const struct {
        double x;
        IntType type;
        unsigned exceptions;
    } cases[] = {
        {3.0, IntType::i8, 0},
        {3.5, IntType::i8, kInexact},
        {127.5, IntType::i8, kInexact},
        {128.0, IntType::i8, kInvalid},
        {-0.5, IntType::u16, kInexact},
        {-1.0, IntType::u16, kInvalid},
        {kTwo63, IntType::i64, kInvalid},
        {kTwo63, IntType::u64, 0},
        {std::nan(""), IntType::u8, kInvalid},
        {-HUGE_VAL, IntType::i64, kInvalid},
        {5e-324, IntType::i32, kInexact},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(std::to_string(t.x) + " " + std::string(machine::IntTypeName(t.type)));
        EXPECT_EQ(machine::IntegerExceptions(t.type, Bits(t.x)), t.exceptions);
    }
}

TEST(ConversionsToInteger, AgreesWithReference) {
    // The 50 edges and 5000 random patterns meet 8 types and 10 rules, 404,000 comparisons in all.
    // ASSERT ends the test at the first mismatch, which would otherwise repeat across rules and
    // patterns.
    for (const std::uint64_t pattern : WithRandom(IntegerEdges(), 5000, 0x544F494E54)) {
        // The engine is given the pattern and the reference the same value as a double, so each
        // finds the integer in its own way.
        const double x = std::bit_cast<double>(pattern);
        for (const IntType type : kTypes) {
            SCOPED_TRACE(Hex(pattern) + " " + std::string(machine::IntTypeName(type)));
            // Checked once per type, outside the loop over the rules, because the exceptions do
            // not depend on the rule.
            ASSERT_EQ(machine::IntegerExceptions(type, pattern), RefIntegerExceptions(type, x));
            for (const IntRule rule : kRules) {
                SCOPED_TRACE(std::string(machine::IntRuleName(rule)));
                const IntOutcome outcome = machine::ToInteger(rule, type, pattern);
                const IntOutcome expected = RefToInteger(rule, type, x);
                ASSERT_EQ(outcome.kind, expected.kind);
                ASSERT_EQ(outcome.bits, expected.bits);
            }
        }
    }
}

TEST(ConversionsToInteger, SignedAgreesWithCvttsd2si) {
    // The skip returns from the test. An ordinary condition is enough to leave, but the loop below
    // still needs the preprocessor, as HardwareToInteger is not declared on other targets.
    if (!kOnX86)
        GTEST_SKIP() << "not an x86-64 processor";
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    for (const std::uint64_t pattern : WithRandom(IntegerEdges(), 20000, 0x43565454)) {
        for (const IntType type : {IntType::i32, IntType::i64}) {
            SCOPED_TRACE(Hex(pattern) + " " + std::string(machine::IntTypeName(type)));
            const Hardware hardware = HardwareToInteger(type, pattern);
            // Only the bits are compared, since the processor always delivers some number. For
            // 2^31 to i32 it delivers 0x80000000, zero-extended, and the invalid flag, and the
            // engine has to give both.
            ASSERT_EQ(machine::ToInteger(IntRule::x86, type, pattern).bits, hardware.bits);
            ASSERT_EQ(machine::IntegerExceptions(type, pattern), hardware.exceptions);
        }
    }
#endif
}

TEST(ConversionsToInteger, UnsignedAgreesWithVcvttsd2usi) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // This must come before the first call to HardwareToInteger, because running vcvttsd2usi on a
    // processor without it would end the whole test program rather than fail one test.
    if (!HasAvx512())
        GTEST_SKIP() << "the processor lacks AVX-512F";
    for (const std::uint64_t pattern : WithRandom(IntegerEdges(), 20000, 0x55534921)) {
        for (const IntType type : {IntType::u32, IntType::u64}) {
            SCOPED_TRACE(Hex(pattern) + " " + std::string(machine::IntTypeName(type)));
            const Hardware hardware = HardwareToInteger(type, pattern);
            // Out of range the instruction returns all ones in the width asked for, so -1.0 to u32
            // is 0x00000000FFFFFFFF here, with zeros above as in the engine's field.
            ASSERT_EQ(machine::ToInteger(IntRule::x86, type, pattern).bits, hardware.bits);
            ASSERT_EQ(machine::IntegerExceptions(type, pattern), hardware.exceptions);
        }
    }
#else
    GTEST_SKIP() << "not an x86-64 processor";
#endif
}

// ---- Binary64 to the narrow formats -------------------------------------------------------------

struct NarrowCase {
    // One hand-made row that both the engine and the reference must satisfy.
    Narrowing narrowing;
    Rounding mode;
    // The first is the binary64 input and the second the expected result in the target's width,
    // right-aligned: 0x7BFF for binary16, 0x7E for an FP8 format.
    std::uint64_t pattern, bits;
    unsigned exceptions;
};

// (1 + fraction) x 2^e as binary64 bits, the fraction given as its 52-bit field.
constexpr std::uint64_t Binary64(int e, std::uint64_t fraction = 0) {
    // The exponent must be that of a normal number, -1022 to 1023, and the fraction below 2^52,
    // because the parts are joined by OR. Binary64(-25, 0x8000000000000) is 1.5 x 2^-25, or
    // 0x3E68000000000000.
    return static_cast<std::uint64_t>(e + 1023) << 52 | fraction;
}
// Joined to a pattern by OR to make it negative; on its own it is the pattern of -0.
constexpr std::uint64_t kMinus = 0x8000000000000000;
constexpr std::uint64_t kPlusInf = 0x7FF0000000000000;
constexpr Rounding kNear = Rounding::Nearest, kDown = Rounding::Down, kUp = Rounding::Up,
                   kZero = Rounding::Zero;
// In this table overflow and underflow come together with inexact. An exact subnormal raises
// nothing: 2^-24 to binary16 is 0x0001 with no exceptions.
constexpr unsigned kOverflowed = kOverflow | kInexact, kUnderflowed = kUnderflow | kInexact;

TEST(ConversionsNarrow, NamedCases) {
    // Overflow is judged on the value rounded as if the exponent had no upper limit. 65520 toward
    // zero becomes 65504 and is only inexact; 65536 is outside already, so it overflows though the
    // result is 0x7BFF as well. For a not-a-number the top payload bits move down and the quiet
    // bit is set: 0x7FF4000000000000 has 0x200000 as its top 23 bits, and adding 0x400000 gives
    // 0x7FE00000.
    const NarrowCase cases[] = {
        // 0.1 to binary32; -0 and infinities keep their sign with no exception.
        {Narrowing::f32, kNear, Bits(0.1), 0x3DCCCCCD, kInexact},
        {Narrowing::f32, kDown, Bits(0.1), 0x3DCCCCCC, kInexact},
        {Narrowing::f32, kZero, Bits(-0.1), 0xBDCCCCCC, kInexact},
        {Narrowing::f16, kNear, kMinus, 0x8000, 0},
        {Narrowing::e4m3, kNear, kMinus, 0x80, 0},
        {Narrowing::bf16, kNear, kPlusInf | kMinus, 0xFF80, 0},
        // binary16's largest, 65504; 65520 lies halfway to 2^16 and goes to the odd-free side.
        {Narrowing::f16, kNear, Bits(65504.0), 0x7BFF, 0},
        {Narrowing::f16, kNear, Bits(65519.0), 0x7BFF, kInexact},
        {Narrowing::f16, kNear, Bits(65520.0), 0x7C00, kOverflowed},
        {Narrowing::f16, kZero, Bits(65520.0), 0x7BFF, kInexact},
        {Narrowing::f16, kZero, Bits(65536.0), 0x7BFF, kOverflowed},
        {Narrowing::f16, kUp, Bits(65504.5), 0x7C00, kOverflowed},
        {Narrowing::f16, kUp, Bits(-1e10), 0xFBFF, kOverflowed},
        {Narrowing::f16, kDown, Bits(-1e10), 0xFC00, kOverflowed},
        // e4m3: 448 the largest, 464 a tie to it, above that its not-a-number.
        {Narrowing::e4m3, kNear, Bits(448.0), 0x7E, 0},
        {Narrowing::e4m3, kNear, Bits(464.0), 0x7E, kInexact},
        {Narrowing::e4m3, kNear, Bits(464.5), 0x7F, kOverflowed},
        {Narrowing::e4m3, kNear, Bits(-480.0), 0xFF, kOverflowed},
        {Narrowing::e4m3, kUp, Bits(449.0), 0x7F, kOverflowed},
        {Narrowing::e4m3, kDown, Bits(449.0), 0x7E, kInexact},
        {Narrowing::e4m3, kDown, Bits(1e6), 0x7E, kOverflowed},
        {Narrowing::e4m3, kZero, Bits(480.0), 0x7E, kOverflowed},
        {Narrowing::e4m3, kUp, Bits(-1e6), 0xFE, kOverflowed},
        {Narrowing::e4m3, kNear, kPlusInf, 0x7F, 0},
        {Narrowing::e4m3, kNear, kPlusInf | kMinus, 0xFF, 0},
        {Narrowing::e4m3, kNear, Bits(0.001953125), 0x01, 0}, // 2^-9, the smallest
        {Narrowing::e4m3, kNear, Bits(0.0009765625), 0x00, kUnderflowed},
        // Saturating FP8: infinite results become the largest value; the exceptions stay.
        {Narrowing::e4m3_sat, kNear, Bits(1e6), 0x7E, kOverflowed},
        {Narrowing::e4m3_sat, kNear, kPlusInf | kMinus, 0xFE, 0},
        {Narrowing::e4m3_sat, kNear, 0x7FF8000000000000, 0x7F, 0},
        {Narrowing::e5m2, kNear, Bits(57344.0), 0x7B, 0},
        {Narrowing::e5m2, kNear, Bits(61440.0), 0x7C, kOverflowed},
        {Narrowing::e5m2_sat, kNear, Bits(61440.0), 0x7B, kOverflowed},
        {Narrowing::e5m2_sat, kDown, Bits(-61440.0), 0xFB, kOverflowed},
        {Narrowing::e5m2_sat, kNear, kPlusInf, 0x7B, 0},
        {Narrowing::e5m2_sat, kNear, 0xFFF8000000000000, 0xFE, 0},
        // Not-a-numbers: sign and top payload bits kept, made quiet; signalling ones raise
        // invalid.
        {Narrowing::f32, kNear, 0x7FF8000000000001, 0x7FC00000, 0},
        {Narrowing::f32, kNear, 0x7FF4000000000000, 0x7FE00000, kInvalid},
        {Narrowing::f32, kUp, 0xFFF0000000000001, 0xFFC00000, kInvalid},
        {Narrowing::f32, kNear, 0x7FFFFFFFFFFFFFFF, 0x7FFFFFFF, 0},
        {Narrowing::f16, kNear, 0x7FF5555555555555, 0x7F55, kInvalid},
        {Narrowing::bf16, kNear, 0xFFFFFFFFFFFFFFFF, 0xFFFF, 0},
        {Narrowing::e5m2, kNear, 0x7FF4000000000000, 0x7F, kInvalid},
        {Narrowing::e5m2, kNear, 0x7FF8000000000000, 0x7E, 0},
        {Narrowing::e4m3, kNear, 0xFFF0000000000001, 0xFF, kInvalid},
        {Narrowing::f16_via_f32, kNear, 0x7FF0000000000001, 0x7E00, kInvalid},
        // Subnormals and tininess after rounding.
        {Narrowing::f16, kNear, Binary64(-24), 0x0001, 0},
        {Narrowing::f16, kNear, Binary64(-25), 0x0000, kUnderflowed},
        {Narrowing::f16, kUp, Binary64(-25), 0x0001, kUnderflowed},
        {Narrowing::f16, kNear, Binary64(-25, 0x8000000000000), 0x0001, kUnderflowed},
        {Narrowing::f16, kDown, Binary64(-25) | kMinus, 0x8001, kUnderflowed},
        {Narrowing::f16, kNear, 0x0000000000000001, 0x0000, kUnderflowed},
        // 2^-14 - 2^-26 rounds to 2^-14 with or without a lower limit: not tiny. 2^-14 - 2^-25
        // rounds to 2^-14 too, but with an unbounded exponent it stays below: tiny.
        {Narrowing::f16, kNear, Binary64(-15, 0xFFE0000000000), 0x0400, kInexact},
        {Narrowing::f16, kNear, Binary64(-15, 0xFFC0000000000), 0x0400, kUnderflowed},
        {Narrowing::f16, kUp, Binary64(-15, 0xFFC0000000000), 0x0400, kUnderflowed},
        {Narrowing::f16, kUp, Binary64(-15, 0xFFD0000000000), 0x0400, kInexact},
        {Narrowing::f16, kDown, Binary64(-15, 0xFFD0000000000) | kMinus, 0x8400, kInexact},
        {Narrowing::f16, kZero, Binary64(-15, 0xFFE0000000000), 0x03FF, kUnderflowed},
        {Narrowing::f32, kNear, Binary64(-150), 0x00000000, kUnderflowed},
        {Narrowing::f32, kNear, Binary64(-149, 0x8000000000000), 0x00000002, kUnderflowed},
        {Narrowing::f32, kNear, Binary64(-149), 0x00000001, 0},
        {Narrowing::bf16, kNear, Binary64(-133), 0x0001, 0},
        // Ties to even in each format.
        {Narrowing::f16, kNear, Binary64(0, 0x0020000000000), 0x3C00, kInexact}, // 1 + 2^-11
        {Narrowing::f16, kNear, Binary64(0, 0x0060000000000), 0x3C02, kInexact}, // 1 + 3 2^-11
        {Narrowing::bf16, kNear, Binary64(0, 0x0300000000000), 0x3F82, kInexact},
        {Narrowing::e5m2, kNear, Bits(1.125), 0x3C, kInexact},
        {Narrowing::e5m2, kNear, Bits(1.375), 0x3E, kInexact},
        {Narrowing::e4m3, kNear, Bits(1.0625), 0x38, kInexact},
        // Double rounding: 1 + 2^-11 + 2^-30 goes up to binary16 directly, but through binary32
        // it becomes the tie 1 + 2^-11 first, then goes to even.
        {Narrowing::f16, kNear, Binary64(0, 0x0020000400000), 0x3C01, kInexact},
        {Narrowing::f16_via_f32, kNear, Binary64(0, 0x0020000400000), 0x3C00, kInexact},
        {Narrowing::bf16, kNear, Binary64(0, 0x0100000400000), 0x3F81, kInexact},
        {Narrowing::bf16_via_f32, kNear, Binary64(0, 0x0100000400000), 0x3F80, kInexact},
        // The binary32 step overflows alone; the union of both steps' exceptions.
        {Narrowing::f16_via_f32, kZero, Bits(1e39), 0x7BFF, kOverflowed},
        {Narrowing::bf16_via_f32, kNear, Binary64(-140), 0x0000, kUnderflowed},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(std::string(machine::NarrowingName(t.narrowing)) + " " +
                     std::string(machine::RoundingName(t.mode)) + " " + Hex(t.pattern));
        const FloatOutcome outcome = machine::Narrow(t.narrowing, t.mode, t.pattern);
        EXPECT_EQ(outcome.bits, t.bits);
        EXPECT_EQ(outcome.exceptions, t.exceptions);
        // The reference faces the same rows. The random sweep trusts it as the judge, so these
        // written-out answers guard against the engine and the reference being wrong in the same
        // way.
        const FloatOutcome reference = RefNarrow(t.narrowing, t.mode, t.pattern);
        EXPECT_EQ(reference.bits, t.bits) << "reference";
        EXPECT_EQ(reference.exceptions, t.exceptions) << "reference";
    }
}

TEST(ConversionsNarrow, AgreesWithReference) {
    Patterns patterns(0x4E415252);
    // Each pattern goes through 9 narrowings in 4 modes, so 1500 patterns make 54,000 comparisons.
    for (int i = 0; i < 1500; ++i) {
        const std::uint64_t pattern = patterns();
        for (const Narrowing narrowing : kNarrowings)
            for (const Rounding mode : kModes) {
                SCOPED_TRACE(std::string(machine::NarrowingName(narrowing)) + " " +
                             std::string(machine::RoundingName(mode)) + " " + Hex(pattern));
                // Both sides start from the same bits, so the payload and sign of a not-a-number
                // are compared along with the ordinary results.
                const FloatOutcome outcome = machine::Narrow(narrowing, mode, pattern);
                const FloatOutcome expected = RefNarrow(narrowing, mode, pattern);
                ASSERT_EQ(outcome.bits, expected.bits);
                ASSERT_EQ(outcome.exceptions, expected.exceptions);
            }
    }
}

// Every binary16, bfloat16 and FP8 value, and the midpoint between each and the next (past the
// largest, the largest plus one unit), of both signs in each mode. A value comes back exactly;
// a midpoint goes to its even neighbour or by the mode, overflows from the largest value, and
// underflows below the smallest normal.
TEST(ConversionsNarrow, EveryNarrowValueAndMidpoint) {
    // binary32 is not listed because it has over two thousand million finite magnitudes. The
    // largest formats here have about 32,000, so each can be walked from end to end.
    for (const Narrowing narrowing : {Narrowing::f16, Narrowing::bf16, Narrowing::e5m2,
                                      Narrowing::e4m3, Narrowing::e5m2_sat, Narrowing::e4m3_sat}) {
        // A saturating form differs only where the result would be infinite: the bits become the
        // largest finite value, while overflow and inexact are still expected.
        const bool saturating =
            narrowing == Narrowing::e5m2_sat || narrowing == Narrowing::e4m3_sat;
        const RefFormat to = RefFormatOf(machine::NarrowedFormat(narrowing));
        // The pattern with exponent field 1 and an empty fraction. With binary16's 10 fraction
        // bits it is 0x0400, and anything below it is zero or subnormal.
        const std::uint64_t smallestNormal = std::uint64_t{1} << to.fractionBits;
        // Without the sign, patterns read as integers stand in the order of their values, so
        // adding 1 gives the next value even across a power of two or from the subnormals to the
        // normals.
        for (std::uint64_t magnitude = 0; magnitude <= to.MaxFinite(); ++magnitude) {
            // Both have at most 12 significant bits and a small exponent: binary64 holds them.
            const Dyadic value = ValueOfMagnitude(to, magnitude);
            // There is no finite pattern after the largest value, so the next one is built as if
            // the exponent could grow: for binary16 it is 65536, and the midpoint with 65504 is
            // 65520.
            const Dyadic next = magnitude == to.MaxFinite()
                                    ? Dyadic{value.significand + Natural(1), value.exponent}
                                    : ValueOfMagnitude(to, magnitude + 1);
            const Dyadic sum = SumOf(value, next);
            const double exact =
                std::ldexp(static_cast<double>(value.significand.Low64()), value.exponent);
            // Lowering the exponent of the sum by one halves it without rounding. A midpoint that
            // was itself rounded would no longer be a tie, and the expectations below would not
            // hold.
            const double midpoint =
                std::ldexp(static_cast<double>(sum.significand.Low64()), sum.exponent - 1);
            for (const bool negative : {false, true})
                for (const Rounding mode : kModes) {
                    // The sign has two places: bit 63 in the binary64 input and the narrow
                    // format's own top bit in the result.
                    const std::uint64_t sign = negative ? kMinus : 0;
                    const std::uint64_t toSign = negative ? to.SignBit() : 0;
                    SCOPED_TRACE(std::string(machine::NarrowingName(narrowing)) + " " +
                                 std::string(machine::RoundingName(mode)) + " " +
                                 Hex(sign | magnitude));
                    // A value the format holds must come back unchanged in all four modes,
                    // subnormals and both zeros included, with no exception at all.
                    const FloatOutcome on = machine::Narrow(narrowing, mode, Bits(exact) | sign);
                    ASSERT_EQ(on.bits, toSign | magnitude);
                    ASSERT_EQ(on.exceptions, 0u);

                    // Rounding down enlarges the magnitude of a negative number and rounding up
                    // that of a positive one; toward zero never does.
                    const bool away = mode == (negative ? Rounding::Down : Rounding::Up);
                    // In a tie, nearest picks the even pattern: the midpoint above 0x3C00 stays at
                    // 0x3C00, and the one above 0x3C01 goes on to 0x3C02.
                    const bool upper = mode == Rounding::Nearest ? (magnitude & 1) != 0 : away;
                    std::uint64_t bits = toSign | (upper ? magnitude + 1 : magnitude);
                    unsigned exceptions = kInexact;
                    // Whether nearest overflows depends on the largest pattern being odd.
                    // binary16's 0x7BFF is odd, so 65520 overflows; e4m3's 0x7E is even, so 464
                    // returns to 448 and is only inexact. When the mode does not go outward, the
                    // largest value stays with inexact alone.
                    if (upper && magnitude == to.MaxFinite()) {
                        bits = toSign | (saturating ? to.MaxFinite() : to.Infinity());
                        exceptions = kOverflowed;
                    } else if (magnitude < smallestNormal) {
                        // This also holds when the largest subnormal rounds up to the smallest
                        // normal. In binary16 that midpoint is 2^-14 - 2^-25, which fits 11 bits
                        // at exponent -15, so with an unbounded exponent it stays below 2^-14 and
                        // counts as tiny.
                        exceptions = kUnderflowed;
                    }
                    const FloatOutcome half =
                        machine::Narrow(narrowing, mode, Bits(midpoint) | sign);
                    // The message tells this check from the exact one above, as both run under the
                    // same trace.
                    ASSERT_EQ(half.bits, bits) << "midpoint";
                    ASSERT_EQ(half.exceptions, exceptions) << "midpoint";
                }
        }
    }
}

TEST(ConversionsNarrow, Binary32AgreesWithCvtsd2ss) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    Patterns patterns(0x43565453);
    for (int i = 0; i < 50000; ++i) {
        // One pattern is put through all four modes, so a fault in a single mode shows beside the
        // others on the same input.
        const std::uint64_t pattern = patterns();
        for (const Rounding mode : kModes) {
            SCOPED_TRACE(std::string(machine::RoundingName(mode)) + " " + Hex(pattern));
            const Hardware hardware = HardwareToBinary32(mode, pattern);
            const FloatOutcome outcome = machine::Narrow(Narrowing::f32, mode, pattern);
            // The processor's binary32 result is widened with zeros, so this also requires the
            // engine to leave its upper 32 bits clear.
            ASSERT_EQ(outcome.bits, hardware.bits);
            ASSERT_EQ(outcome.exceptions, hardware.exceptions);
        }
    }
#else
    GTEST_SKIP() << "not an x86-64 processor";
#endif
}

TEST(ConversionsNarrow, Binary16ViaBinary32AgreesWithVcvtps2ph) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // The check comes before the first vcvtps2ph, which the processor would refuse if it lacked
    // F16C.
    if (!HasF16c())
        GTEST_SKIP() << "the processor lacks F16C";
    Patterns patterns(0x46313643);
    for (int i = 0; i < 50000; ++i) {
        const std::uint64_t pattern = patterns();
        for (const Rounding mode : kModes) {
            SCOPED_TRACE(std::string(machine::RoundingName(mode)) + " " + Hex(pattern));
            const Hardware hardware = HardwareToBinary16ViaBinary32(mode, pattern);
            // The two-step narrowing is the right partner, because the processor also passes
            // through binary32. With 1e39 toward zero the first step overflows to the largest
            // binary32, the second ends at 0x7BFF, and the flags of both are joined.
            const FloatOutcome outcome = machine::Narrow(Narrowing::f16_via_f32, mode, pattern);
            ASSERT_EQ(outcome.bits, hardware.bits);
            ASSERT_EQ(outcome.exceptions, hardware.exceptions);
        }
    }
#else
    GTEST_SKIP() << "not an x86-64 processor";
#endif
}

// The binary32-to-binary16 step alone: a binary32 widened to binary64 (exactly, payload and
// signalling bit included) and narrowed directly is the one rounding vcvtps2ph makes.
TEST(ConversionsNarrow, Binary32ToBinary16StepAgreesWithVcvtps2ph) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (!HasF16c())
        GTEST_SKIP() << "the processor lacks F16C";
    std::mt19937_64 random(0x53544550);
    for (int i = 0; i < 200000; ++i) {
        // Mostly binary16's range and a little around it, with short fractions for the ties.
        auto single = static_cast<std::uint32_t>(random());
        // Three inputs in four are shaped; each fourth stays a raw 32-bit pattern, which now and
        // then brings in infinities' neighbours, not-a-numbers and values far out of range.
        if (i % 4 != 0) {
            // The field runs from 97 to 146, powers -30 to 19. binary16 goes from 2^-24 to just
            // under 2^16, so both ends are passed by a few powers.
            const std::uint32_t exponent = 127 - 30 + static_cast<std::uint32_t>(random() % 50);
            const int kept = static_cast<int>(random() % 24);
            std::uint32_t fraction =
                kept == 0 ? 0 : (single & 0x7FFFFF) >> (23 - kept) << (23 - kept);
            // The same nudge as in Patterns, in 23 bits: one unit down, none or one up, wrapped
            // inside the fraction so that the exponent and sign are untouched.
            fraction = (fraction + static_cast<std::uint32_t>(random() % 3) - 1) & 0x7FFFFF;
            single = (single & 0x80000000) | exponent << 23 | fraction;
        }
        const std::uint64_t sign = std::uint64_t{single >> 31} << 63;
        std::uint64_t widened;
        // An all-ones exponent is widened by hand, because a cast to double would make a
        // signalling not-a-number quiet and its invalid flag would vanish. Shifting by 29 lines up
        // the 23-bit fraction with the 52-bit one: 0x7F800001 becomes 0x7FF0000020000000.
        if ((single & 0x7F800000) == 0x7F800000)
            widened = sign | kPlusInf | std::uint64_t{single & 0x7FFFFF} << 29;
        else
            widened = Bits(static_cast<double>(std::bit_cast<float>(single)));
        for (const Rounding mode : kModes) {
            SCOPED_TRACE(std::string(machine::RoundingName(mode)) + " " + Hex(single));
            const Hardware hardware = HardwareBinary32ToBinary16(mode, single);
            // The direct f16 narrowing is used, not f16_via_f32: the input is already a binary32
            // value, and one rounding is what is measured.
            const FloatOutcome outcome = machine::Narrow(Narrowing::f16, mode, widened);
            ASSERT_EQ(outcome.bits, hardware.bits);
            ASSERT_EQ(outcome.exceptions, hardware.exceptions);
        }
    }
#else
    GTEST_SKIP() << "not an x86-64 processor";
#endif
}

// ---- 64-bit integers to binary64 and binary32 ------------------------------------------------

TEST(ConversionsFromInteger, NamedCases) {
    // From 2^53 on, binary64 values lie 2 apart. 2^53 + 1 is a tie that goes to 2^53 by evenness
    // and to ...0001 when rounded up; 2^53 + 3 is a tie between ...0001 and ...0002 and takes the
    // even one. For binary32 the same happens at 2^24, hence 16777217.
    const struct {
        std::uint64_t pattern;
        // Tells how the same 64 bits are read: all ones is 2^64 - 1 when true and -1 when false,
        // so one result is inexact and the other exact.
        bool isUnsigned;
        FloatFormat format;
        Rounding mode;
        // A binary32 result occupies the low 32 bits, with zeros above.
        std::uint64_t bits;
        unsigned exceptions;
    } cases[] = {
        {0, false, FloatFormat::f64, kDown, 0, 0},
        {0x8000000000000000, false, FloatFormat::f64, kNear, 0xC3E0000000000000, 0},
        {0x8000000000000000, true, FloatFormat::f64, kNear, 0x43E0000000000000, 0},
        {~std::uint64_t{0}, true, FloatFormat::f64, kNear, 0x43F0000000000000, kInexact},
        {~std::uint64_t{0}, true, FloatFormat::f64, kDown, 0x43EFFFFFFFFFFFFF, kInexact},
        {~std::uint64_t{0}, false, FloatFormat::f64, kNear, 0xBFF0000000000000, 0},
        {(std::uint64_t{1} << 53) + 1, false, FloatFormat::f64, kNear, 0x4340000000000000,
         kInexact},
        {(std::uint64_t{1} << 53) + 1, false, FloatFormat::f64, kUp, 0x4340000000000001, kInexact},
        {(std::uint64_t{1} << 53) + 3, false, FloatFormat::f64, kNear, 0x4340000000000002,
         kInexact},
        {0 - (std::uint64_t{1} << 53) - 1, false, FloatFormat::f64, kDown, 0xC340000000000001,
         kInexact},
        {0 - (std::uint64_t{1} << 53) - 1, false, FloatFormat::f64, kZero, 0xC340000000000000,
         kInexact},
        {16777217, false, FloatFormat::f32, kNear, 0x4B800000, kInexact},
        {16777217, true, FloatFormat::f32, kUp, 0x4B800001, kInexact},
        {~std::uint64_t{0}, true, FloatFormat::f32, kNear, 0x5F800000, kInexact},
        {~std::uint64_t{0}, true, FloatFormat::f32, kZero, 0x5F7FFFFF, kInexact},
        {0x7FFFFFFFFFFFFFFF, false, FloatFormat::f32, kNear, 0x5F000000, kInexact},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(Hex(t.pattern) + (t.isUnsigned ? " u64 " : " i64 ") +
                     std::string(machine::RoundingName(t.mode)));
        const FloatOutcome outcome =
            machine::FromInteger(t.pattern, t.isUnsigned, t.format, t.mode);
        EXPECT_EQ(outcome.bits, t.bits);
        EXPECT_EQ(outcome.exceptions, t.exceptions);
    }
}

std::vector<std::uint64_t> IntegerPatterns(int count) {
    std::vector<std::uint64_t> patterns = {0, 1, ~std::uint64_t{0}, 0x8000000000000000,
                                           0x7FFFFFFFFFFFFFFF};
    // The seed is fixed here, not passed in, so a longer list starts with the whole of a shorter
    // one: both tests below share their first patterns.
    std::mt19937_64 random(0x494E5432);
    for (int i = 0; i < count; ++i) {
        // Any length, and runs of ones or zeros below the top, where the ties are.
        const std::uint64_t raw = random();
        const int length = static_cast<int>(random() % 64) + 1;
        // A length of 64 is handled apart, since shifting a 64-bit one by 64 is undefined in C++.
        // Otherwise the mask keeps just the low bits, so small and large integers are equally
        // likely by length.
        std::uint64_t v = length == 64 ? raw : raw & ((std::uint64_t{1} << length) - 1);
        // Clears up to 39 low bits. What remains is short enough to be exact more often, or to
        // fall right on a tie.
        if (i % 3 == 0)
            v &= ~std::uint64_t{0} << (random() % 40);
        // Sets one of the 40 lowest bits. Applied after the clearing, it can lift a value off an
        // exact result or a tie by a single bit.
        if (i % 5 == 0)
            v |= (std::uint64_t{1} << (random() % 40));
        // Every second value is negated modulo 2^64. Read as signed, a small one becomes a small
        // negative number; read as unsigned, it lies just below 2^64, where rounding can reach the
        // next power of two.
        patterns.push_back(i % 2 == 0 ? v : 0 - v);
    }
    return patterns;
}

TEST(ConversionsFromInteger, AgreesWithReference) {
    // Five fixed and 1500 random patterns go through 2 readings, 2 formats and 4 modes, 24,080
    // comparisons.
    for (const std::uint64_t pattern : IntegerPatterns(1500))
        for (const bool isUnsigned : {false, true})
            for (const FloatFormat format : {FloatFormat::f64, FloatFormat::f32})
                for (const Rounding mode : kModes) {
                    SCOPED_TRACE(Hex(pattern) + (isUnsigned ? " u64 " : " i64 ") +
                                 std::string(machine::RoundingName(mode)));
                    const FloatOutcome outcome =
                        machine::FromInteger(pattern, isUnsigned, format, mode);
                    const FloatOutcome expected = RefFromInteger(pattern, isUnsigned, format, mode);
                    ASSERT_EQ(outcome.bits, expected.bits);
                    ASSERT_EQ(outcome.exceptions, expected.exceptions);
                }
}

TEST(ConversionsFromInteger, AgreesWithCvtsi2sdAndVcvtusi2sd) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // Asked once and kept, because it decides about half of the combinations below and not about
    // the whole test.
    const bool hasUnsigned = HasAvx512();
    for (const std::uint64_t pattern : IntegerPatterns(20000))
        for (const bool isUnsigned : {false, true})
            for (const FloatFormat format : {FloatFormat::f64, FloatFormat::f32})
                for (const Rounding mode : kModes) {
                    // The signed conversions do not need AVX-512F, so they are still compared when
                    // the unsigned ones have to be left out.
                    if (isUnsigned && !hasUnsigned)
                        continue;
                    SCOPED_TRACE(Hex(pattern) + (isUnsigned ? " u64 " : " i64 ") +
                                 std::string(machine::RoundingName(mode)));
                    const Hardware hardware =
                        HardwareFromInteger(pattern, isUnsigned, format, mode);
                    const FloatOutcome outcome =
                        machine::FromInteger(pattern, isUnsigned, format, mode);
                    ASSERT_EQ(outcome.bits, hardware.bits);
                    ASSERT_EQ(outcome.exceptions, hardware.exceptions);
                }
    // The skip is reported at the end, after the signed half has run, so the output shows that the
    // coverage was partial. A mismatch would already have left the test through ASSERT.
    if (!hasUnsigned)
        GTEST_SKIP() << "the processor lacks AVX-512F: the unsigned conversions were not run";
#else
    GTEST_SKIP() << "not an x86-64 processor";
#endif
}

// ---- Everything at once, and the names ----------------------------------------------------------

TEST(Conversions, ConvertAllIsEachPart) {
    for (const std::uint64_t pattern : WithRandom(IntegerEdges(), 300, 0x414C4C)) {
        const machine::Conversions all = machine::ConvertAll(pattern);
        // Indexes are cast to enumerators, so the engine's enumerations must count from 0 without
        // gaps, and its arrays must follow the same order. The loops use the engine's own counts
        // and need no change when one grows.
        for (int type = 0; type < machine::kIntTypeCount; ++type) {
            const auto t = static_cast<IntType>(type);
            EXPECT_EQ(all.integerExceptions[type], machine::IntegerExceptions(t, pattern));
            for (int rule = 0; rule < machine::kIntRuleCount; ++rule) {
                const IntOutcome one = machine::ToInteger(static_cast<IntRule>(rule), t, pattern);
                // The rule is the first index and the type the second; swapping them would read
                // another pair's result.
                EXPECT_EQ(all.toInteger[rule][type].kind, one.kind);
                EXPECT_EQ(all.toInteger[rule][type].bits, one.bits);
            }
        }
        // The narrowing comes first and the mode second. The bits are compared with a separate
        // call to Narrow for each pair.
        for (int n = 0; n < machine::kNarrowingCount; ++n)
            for (int mode = 0; mode < machine::kRoundingCount; ++mode)
                EXPECT_EQ(
                    all.toFloat[n][mode].bits,
                    machine::Narrow(static_cast<Narrowing>(n), static_cast<Rounding>(mode), pattern)
                        .bits);
        for (int mode = 0; mode < machine::kRoundingCount; ++mode) {
            const auto r = static_cast<Rounding>(mode);
            // Here the input pattern is read as an integer, not as a double. The corner [0][0] is
            // signed to binary64 and [1][1] is unsigned to binary32.
            EXPECT_EQ(all.fromInteger[0][0][mode].bits,
                      machine::FromInteger(pattern, false, FloatFormat::f64, r).bits);
            EXPECT_EQ(all.fromInteger[1][1][mode].bits,
                      machine::FromInteger(pattern, true, FloatFormat::f32, r).bits);
        }
    }
}

TEST(Conversions, NamesReadBack) {
    // Reading a name back must give the same enumerator, so two enumerators sharing a name would
    // fail: the lookup can return only one of them.
    for (const IntType type : kTypes)
        EXPECT_EQ(machine::IntTypeNamed(machine::IntTypeName(type)), type);
    for (const IntRule rule : kRules)
        EXPECT_EQ(machine::IntRuleNamed(machine::IntRuleName(rule)), rule);
    for (const Narrowing narrowing : kNarrowings)
        EXPECT_EQ(machine::NarrowingNamed(machine::NarrowingName(narrowing)), narrowing);
    // The round trips would pass with any set of distinct names, so a few spellings are fixed here
    // as text. Changing one of these names fails this test even when both directions agree.
    EXPECT_EQ(machine::IntTypeName(IntType::u16), "u16");
    EXPECT_EQ(machine::IntRuleName(IntRule::wasm_sat), "wasm_sat");
    EXPECT_EQ(machine::NarrowingName(Narrowing::bf16_via_f32), "bf16_via_f32");
    // An unknown name has to give an empty result and not some default. "f64" is a format but not
    // a narrowing, so that lookup must refuse it too.
    EXPECT_FALSE(machine::IntTypeNamed("i128"));
    EXPECT_FALSE(machine::NarrowingNamed("f64"));
}

} // namespace
