#pragma once

#include "output.h"

#include "views/instructions.h"

#include <cstdint>
#include <string_view>

namespace cli {

// An instruction run on the low bits of the pattern (A) and of the addend (B).
struct Instruction {
    views::Op op;
    unsigned width;
    bool carry_in;
};

// One line of JSON for an accepted input: the keys input, integer, double, hex, binary,
// sign, exponent, fraction, addend and flags, in that order; when extended, then unsigned,
// octal, hexfloat, shortest, roundtrip (null when there is none) and exact; with an
// instruction, last, the key op.
void PutJsonObject(Output &out, std::string_view input, std::int64_t value, std::int64_t addend,
                   bool extended = false, const Instruction *instruction = nullptr);

// One line of JSON for a refused input: {"input": ..., "error": ...}.
void PutJsonRefusal(Output &out, std::string_view input, std::string_view message);

// The block a person reads like the window: the two entries, the hex line over the binary
// line in the window's columns, the three binary64 fields, the addend and the flags; when
// extended, a labelled line for each further reading; with an instruction, its own lines.
void PutTextBlock(Output &out, std::int64_t value, std::int64_t addend, bool extended = false,
                  const Instruction *instruction = nullptr);

} // namespace cli
