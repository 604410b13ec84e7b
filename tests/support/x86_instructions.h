/*
 * Runs one integer instruction on the real processor, with chosen operands and incoming flags, and
 * returns what the hardware left behind. OnProcessor picks the instruction by operation. The
 * macros then pick an operand width and expand to one assembly block that loads the flags,
 * executes and saves the flags. These macros use OnProcessor's own locals (x, y, d, in, out and
 * width) by name, so renaming one there breaks the expansion. They are undefined again at the end
 * and do not leak into an including file. On other processors or compilers the header declares
 * nothing.
 */
#pragma once

// The integer instructions run on the processor itself (x86-64 with GCC or clang), for the
// tests and fuzz targets that check machine::Execute against it.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include "machine/instructions.h"

#include <cstdint>

namespace test_support {

// `high` is the upper half of a widening product and 0 for the other operations. `eflags` is the
// whole saved register, so mask it with kStatusBits before comparing flags.
struct Machine {
    std::uint64_t result, high, eflags;
};

// The status flags' bits in EFLAGS, in the order of Flag.
inline constexpr unsigned kFlagBit[machine::kFlagCount] = {0, 11, 6, 7, 2, 4};
// The OR of the six bits in kFlagBit: 0x800 + 0x80 + 0x40 + 0x10 + 0x4 + 0x1. A flag added to one
// must be added to the other.
inline constexpr std::uint64_t kStatusBits = 0x8D5;

// Loads EFLAGS from `in`, runs the instruction, saves EFLAGS into `out`. The stack pointer
// first steps past the red zone, where the compiler may keep locals that a push would
// overwrite; LEA leaves the flags alone.
#define MACHINE_RUN(body, a_constraint, b_constraint)                                              \
    asm volatile("lea -128(%%rsp), %%rsp\n\t"                                                      \
                 "push %[in]\n\t"                                                                  \
                 "popf\n\t" body "\n\t"                                                            \
                 "pushf\n\t"                                                                       \
                 "pop %[out]\n\t"                                                                  \
                 "lea 128(%%rsp), %%rsp"                                                           \
                 : [a] a_constraint(x), [d] "+d"(d), [out] "=&r"(out)                              \
                 : [b] b_constraint(y), [in] "r"(in)                                               \
                 : "cc", "memory")

// The size suffix and the register names are part of the assembly text, fixed at compile time, so
// each width needs its own asm statement. Any width other than 8, 16 or 32 runs the 64-bit form.
#define MACHINE_WIDTHS(insn, operands8, operands16, operands32, operands64, a_c, b_c)              \
    switch (width) {                                                                               \
    case 8:                                                                                        \
        MACHINE_RUN(insn "b " operands8, a_c, b_c);                                                \
        break;                                                                                     \
    case 16:                                                                                       \
        MACHINE_RUN(insn "w " operands16, a_c, b_c);                                               \
        break;                                                                                     \
    case 32:                                                                                       \
        MACHINE_RUN(insn "l " operands32, a_c, b_c);                                               \
        break;                                                                                     \
    default:                                                                                       \
        MACHINE_RUN(insn "q " operands64, a_c, b_c);                                               \
        break;                                                                                     \
    }

// AT&T order puts the source first, so `a` is the destination and sub computes a - b.
#define TWO_OPERANDS(insn)                                                                         \
    MACHINE_WIDTHS(insn, "%b[b], %b[a]", "%w[b], %w[a]", "%k[b], %k[a]", "%q[b], %q[a]", "+r", "r")
#define ONE_OPERAND(insn) MACHINE_WIDTHS(insn, "%b[a]", "%w[a]", "%k[a]", "%q[a]", "+r", "r")
// A variable shift count can come from CL alone, hence the "c" constraint that places b in RCX.
// The processor masks the count itself, to 5 bits, or 6 at width 64.
#define BY_CL(insn)                                                                                \
    MACHINE_WIDTHS(insn, "%%cl, %b[a]", "%%cl, %w[a]", "%%cl, %k[a]", "%%cl, %q[a]", "+r", "c")
// One-operand mul and imul: the accumulator times the operand, into DX:AX (AX at 8 bits).
#define WIDENING(insn) MACHINE_WIDTHS(insn, "%b[b]", "%w[b]", "%k[b]", "%q[b]", "+a", "r")

// `width` must be 8, 16, 32 or 64. `eflags` goes to popf whole, not just its status bits, so the
// caller must leave the trap and direction flags clear.
inline Machine OnProcessor(machine::Op op, unsigned width, std::uint64_t a, std::uint64_t b,
                           std::uint64_t eflags) {
    // x is both the first operand and the destination. d starts at 0 and is tied to RDX in every
    // block, which tells the compiler that a widening multiply overwrites that register.
    std::uint64_t x = a, y = b, d = 0, out = 0;
    const std::uint64_t in = eflags;
    switch (op) {
    case machine::Op::Add:
        TWO_OPERANDS("add");
        break;
    case machine::Op::Adc:
        TWO_OPERANDS("adc");
        break;
    case machine::Op::Sub:
        TWO_OPERANDS("sub");
        break;
    case machine::Op::Sbb:
        TWO_OPERANDS("sbb");
        break;
    // cmp, like test below, writes no destination: x keeps a, and the returned result is a masked
    // to the width, not the difference.
    case machine::Op::Cmp:
        TWO_OPERANDS("cmp");
        break;
    case machine::Op::And:
        TWO_OPERANDS("and");
        break;
    case machine::Op::Or:
        TWO_OPERANDS("or");
        break;
    case machine::Op::Xor:
        TWO_OPERANDS("xor");
        break;
    case machine::Op::Test:
        TWO_OPERANDS("test");
        break;
    case machine::Op::Neg:
        ONE_OPERAND("neg");
        break;
    case machine::Op::Inc:
        ONE_OPERAND("inc");
        break;
    case machine::Op::Dec:
        ONE_OPERAND("dec");
        break;
    case machine::Op::Shl:
        BY_CL("shl");
        break;
    case machine::Op::Shr:
        BY_CL("shr");
        break;
    case machine::Op::Sar:
        BY_CL("sar");
        break;
    case machine::Op::Rol:
        BY_CL("rol");
        break;
    case machine::Op::Ror:
        BY_CL("ror");
        break;
    case machine::Op::Mul:
        WIDENING("mul");
        break;
    case machine::Op::Imul:
        WIDENING("imul");
        break;
    }
    // 8- and 16-bit instructions leave the upper bits of the register as they were, so the result
    // must be cut to the width. Width 64 is apart because shifting a 64-bit value by 64 is
    // undefined.
    const std::uint64_t mask = width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
    // At 8 bits the product is in AX and DX is untouched, so the high half comes from x: 16 * 16 =
    // 0x100 gives result 0 and high 1. Wider products leave it in d.
    if (op == machine::Op::Mul || op == machine::Op::Imul)
        return {x & mask, (width == 8 ? x >> 8 : d) & mask, out};
    return {x & mask, 0, out};
}

#undef MACHINE_RUN
#undef MACHINE_WIDTHS
#undef TWO_OPERANDS
#undef ONE_OPERAND
#undef BY_CL
#undef WIDENING

} // namespace test_support

#endif
