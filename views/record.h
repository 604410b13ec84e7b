#pragma once

#include "output.h"

#include "machine/float_ops.h"
#include "machine/instructions.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace views {

// An instruction run on the low bits of the pattern (A) and of the addend (B).
struct Instruction {
    machine::Op op;
    unsigned width;
    bool carryIn;
};

// The floating-point work asked for beside each input: an operation whose A is the input's
// pattern, and a comparison of that pattern with another.
struct FloatWork {
    bool operate = false;
    machine::FloatOp op = machine::FloatOp::Add;
    machine::Rounding rounding = machine::Rounding::Nearest;
    std::uint64_t b = 0, c = 0;
    bool compare = false;
    std::uint64_t compared = 0;
};

// One line of JSON for an accepted input: the keys input, integer, double, hex, binary,
// sign, exponent, fraction, addend and flags, in that order; when extended, then unsigned,
// octal, hexfloat, shortest, roundtrip (null when there is none) and exact; with an
// instruction, the key op; then fop and compare when that work is asked for; with lanes,
// the key lanes: an object of each lane type's texts, lane 0 first; with convert, last, the
// key convert (views/convert_record.h).
void PutJsonObject(Output &out, std::string_view input, std::int64_t value, std::int64_t addend,
                   bool extended = false, const Instruction *instruction = nullptr,
                   const FloatWork &work = {}, bool lanes = false, bool convert = false);

// One line of JSON for a refused input: {"input": ..., "error": ...}.
void PutJsonRefusal(Output &out, std::string_view input, std::string_view message);

// The same for an input too long to echo whole: {"input": head + "…", "length": size,
// "error": ...}, head being the input's first bytes and size its whole length.
void PutJsonCutRefusal(Output &out, std::string_view head, std::uint64_t size,
                       std::string_view message);

// The block a person reads like the window: the two entries, the hex line over the binary
// line in the window's columns, the three binary64 fields, the addend and the flags; when
// extended, a labelled line for each further reading; with an instruction, its own lines;
// then a block for the floating-point operation and one for the comparison when asked for;
// with lanes, a line for each lane type; with convert, the conversions' lines.
void PutTextBlock(Output &out, std::int64_t value, std::int64_t addend, bool extended = false,
                  const Instruction *instruction = nullptr, const FloatWork &work = {},
                  bool lanes = false, bool convert = false);

// The window's Copy menu items that copy these records.
inline constexpr std::string_view kRecordTextItem = "Tout, en texte";
inline constexpr std::string_view kRecordJsonItem = "Tout, en JSON";

// What quadra-cli --extended --add ADDEND --format json or text writes for the input "$" and
// the pattern's sixteen hex digits, line ends included: the window copies the same bytes.
std::string RecordJson(std::uint64_t pattern, std::int64_t addend);
std::string RecordText(std::uint64_t pattern, std::int64_t addend);

} // namespace views
