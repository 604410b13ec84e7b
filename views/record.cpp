/*
 * Writes one input's record into an Output, as a line of JSON or as a labelled block of text.
 * PutJsonObject and PutTextBlock each write the basic readings first and then call one helper for
 * each extra asked for, in a fixed order. Most helpers reserve room, let a writer fill it in place
 * and commit the length really used; a reserved pointer holds only until the next Put or Reserve,
 * which may flush. RecordJson and RecordText run the same two functions over a string.
 */
#include "record.h"

#include "convert_record.h"
#include "escape.h"

#include "instruction_texts.h"
#include "lanes.h"
#include "numtext/int_text.h"
#include "numtext/number_format.h"
#include "numtext/readings.h"
#include "numtext/real_text.h"
#include "views.h"

#include <bit>
#include <cstring>
#include <string>

namespace views {

namespace {

// Keeps the two's complement bits as they are: -1 becomes $FFFFFFFFFFFFFFFF.
std::uint64_t Bits(std::int64_t value) {
    return std::bit_cast<std::uint64_t>(value);
}

std::int64_t Value(std::uint64_t pattern) {
    return std::bit_cast<std::int64_t>(pattern);
}

// Appends a text whose length is known when compiling, so that the copy is a few stores.
template <std::size_t Size> char *Append(char *at, const char (&text)[Size]) noexcept {
    // Size counts the literal's terminating zero, which is not copied. The returned pointer is
    // where the next text goes; nothing checks the room, so the caller must have reserved it.
    std::memcpy(at, text, Size - 1);
    return at + (Size - 1);
}

// The flags object and the end of the line, and where its four digits stand.
constexpr char kFlagsLineEnd[] = "{\"CF\": 0, \"OF\": 0, \"ZF\": 0, \"SF\": 0}}\n";
// Offsets of the four zeros in the template above: the first stands at 7, and each further entry
// is 9 bytes long, which gives 16, 25 and 34.
constexpr std::size_t kFlagDigit[] = {7, 16, 25, 34};
// Stops the build when the template is edited without these offsets: each must hit a 0 with a
// colon two bytes before it, or AppendFlags would overwrite punctuation.
static_assert([] {
    for (const std::size_t at : kFlagDigit)
        if (kFlagsLineEnd[at - 2] != ':' || kFlagsLineEnd[at] != '0')
            return false;
    return true;
}());

// The flags object, and the end of the line unless more keys follow.
char *AppendFlags(char *text, std::int64_t value, std::int64_t addend, bool lineEnds) noexcept {
    // The whole template is copied even when more keys follow. The returned end then lies 36
    // instead of 38 bytes after the start, so that the next write covers the last brace and the
    // line feed; the room must still hold all 38.
    const views::Flags flags = views::SumFlags(value, addend);
    std::memcpy(text, kFlagsLineEnd, sizeof kFlagsLineEnd - 1);
    text[kFlagDigit[0]] = flags.CF ? '1' : '0';
    text[kFlagDigit[1]] = flags.OF ? '1' : '0';
    text[kFlagDigit[2]] = flags.ZF ? '1' : '0';
    text[kFlagDigit[3]] = flags.SF ? '1' : '0';
    return text + sizeof kFlagsLineEnd - (lineEnds ? 1 : 3); // without "}\n"
}

// Everything after the input's text on a line of JSON is at most this long: the keys with
// their quotes, and the room each writer may use.
constexpr std::size_t kKeysAndQuotes =
    sizeof ", \"integer\": \"\", \"double\": \"\", \"hex\": \"\", \"binary\": \"\", "
           "\"sign\": \"\", \"exponent\": \"\", \"fraction\": \"\", \"addend\": \"\", "
           "\"flags\": ";
// The sum of each writer's maximum: two integer texts for integer and addend, 16 hex digits, three
// box values for sign, exponent and fraction. PutJsonObject writes all these fields through one
// reservation without further checks, so a key or field added there must be counted here too.
constexpr std::size_t kFieldsRoom = kKeysAndQuotes + 2 * numtext::kInt64TextMax +
                                    numtext::kRealTextMax + 16 + views::kBinaryDigitsLength +
                                    3 * views::kBoxValueRoom + sizeof kFlagsLineEnd;

// A reading's text, at most Max bytes, in quotes: the writers make digits, letters, signs,
// "." and "+" only, which need no escapes.
template <std::size_t Max>
void PutQuotedReading(Output &out, std::uint64_t bits,
                      std::size_t (*writer)(std::uint64_t, char *) noexcept) {
    // The quote is put before Reserve is called, since a Put between Reserve and Commit would land
    // on the reserved bytes. Commit adds the length the writer returned, so unused room leaves no
    // gap.
    out.Put('"');
    out.Commit(writer(bits, out.Reserve(Max)));
    out.Put('"');
}

void PutExtendedJson(Output &out, std::uint64_t bits) {
    out.Put(", \"unsigned\": ");
    PutQuotedReading<numtext::kUnsignedTextMax>(out, bits, numtext::UnsignedText);
    out.Put(", \"octal\": ");
    PutQuotedReading<numtext::kOctalTextMax>(out, bits, numtext::OctalText);
    out.Put(", \"hexfloat\": ");
    PutQuotedReading<numtext::kHexFloatTextMax>(out, bits, numtext::HexFloatText);
    out.Put(", \"shortest\": ");
    PutQuotedReading<numtext::kShortestTextMax>(out, bits, numtext::ShortestText);
    out.Put(", \"roundtrip\": ");
    // The text goes one byte in, so that the quotes can be set around it once its length is known.
    // On a length of zero nothing is committed, and null is put over the same bytes.
    char *text = out.Reserve(numtext::kRoundTripTextMax + 2);
    if (const std::size_t length = numtext::RoundTripText(bits, text + 1)) {
        text[0] = '"';
        text[length + 1] = '"';
        out.Commit(length + 2);
    } else {
        out.Put("null");
    }
    out.Put(", \"exact\": ");
    PutQuotedReading<numtext::kExactTextMax>(out, bits, numtext::ExactText);
}

// Sixteen upper-case hex digits in quotes, or null for an operand the operation does not take.
void PutQuotedHex(Output &out, std::uint64_t bits, bool present = true) {
    if (!present) {
        out.Put("null");
        return;
    }
    char *const text = out.Reserve(18);
    text[0] = '"';
    numtext::HexDigits16(bits, text + 1);
    text[17] = '"';
    out.Commit(18);
}

// A text a buffer writer makes in at most Max bytes, in quotes, or null when it makes none.
template <std::size_t Max, class Writer> void PutQuotedOrNull(Output &out, Writer write) {
    // The writer must return the number of bytes it made, at most Max; zero leaves the reservation
    // uncommitted, as if it had never been asked for.
    char *const text = out.Reserve(Max + 2);
    const std::size_t length = write(text + 1);
    if (length == 0) {
        out.Put("null");
        return;
    }
    text[0] = '"';
    text[length + 1] = '"';
    out.Commit(length + 2);
}

void PutOperationJson(Output &out, std::uint64_t a, const FloatWork &work) {
    const int operands = machine::OperandCount(work.op);
    const auto outcome = machine::Operate(work.op, work.rounding, a, work.b, work.c);
    out.Put(", \"fop\": {\"name\": \"");
    out.Put(machine::FloatOpName(work.op));
    out.Put("\", \"rounding\": \"");
    out.Put(machine::RoundingName(work.rounding));
    out.Put("\", \"a\": ");
    PutQuotedHex(out, a);
    out.Put(", \"b\": ");
    // An operation on one operand gives null for both b and c, one on two operands for c alone;
    // the keys themselves are the same for each operation.
    PutQuotedHex(out, work.b, operands >= 2);
    out.Put(", \"c\": ");
    PutQuotedHex(out, work.c, operands >= 3);
    out.Put(", \"result\": ");
    PutQuotedHex(out, outcome.bits);
    out.Put(", \"exceptions\": [");
    bool first = true;
    // Bit i of the mask belongs to name i. With bits 0 and 2 set, the list holds names 0 and 2,
    // and only the second of them brings a comma.
    for (int i = 0; i < machine::kFloatExceptionCount; ++i) {
        if ((outcome.exceptions & (1u << i)) == 0)
            continue;
        out.Put(first ? "\"" : ", \"");
        out.Put(machine::FloatExceptionName(i));
        out.Put('"');
        first = false;
    }
    out.Put("], \"exact\": ");
    PutQuotedOrNull<numtext::kExactResultTextMax>(out, [&](char *text) {
        return numtext::ExactResultText(work.op, a, work.b, work.c, text);
    });
    out.Put(", \"error_ulps\": ");
    PutQuotedOrNull<numtext::kUlpErrorTextMax>(out, [&](char *text) {
        return numtext::UlpErrorText(work.op, a, work.b, work.c, outcome.bits, text);
    });
    out.Put('}');
}

void PutComparisonJson(Output &out, std::uint64_t a, std::uint64_t b) {
    const machine::FloatComparison comparison = machine::CompareFloats(a, b);
    out.Put(", \"compare\": {\"b\": ");
    PutQuotedHex(out, b);
    out.Put(", \"relation\": \"");
    out.Put(machine::FloatOrderName(comparison.order));
    out.Put("\", \"steps\": ");
    PutQuotedOrNull<machine::kStepsTextMax>(
        out, [&](char *text) { return machine::StepsText(comparison, text); });
    out.Put(", \"xor\": ");
    PutQuotedHex(out, comparison.xored);
    out.Put(", \"first_difference\": ");
    // A negative index stands for no difference, as bit 0 is itself a possible answer.
    if (comparison.firstDifference < 0)
        out.Put("null");
    else
        out.Put(std::to_string(comparison.firstDifference));
    out.Put('}');
}

// The W/4 hex digits of an operand or result, quoted.
void PutWidthHex(Output &out, std::uint64_t value, unsigned width) {
    // HexDigits16 makes sixteen digits, so the low ones are moved to the front. At width 8, $1234
    // is written as 0000000000001234; digits is 2, the 34 moves to text + 1 and the closing quote
    // lands at text[3]. Bits above the width drop out. It has to be memmove because at width 64
    // source and target are the same bytes. The width must be a multiple of 4 and at most 64.
    char *const text = out.Reserve(18);
    text[0] = '"';
    numtext::HexDigits16(value, text + 1);
    const std::size_t digits = width / 4;
    std::memmove(text + 1, text + 1 + (16 - digits), digits);
    text[digits + 1] = '"';
    out.Commit(digits + 2);
}

// Runs the instruction with the bits of value as A and those of addend as B, then writes what the
// execution reports, its operation and width included. Parts it lacks become null, so the keys are
// the same for each instruction.
void PutJsonInstruction(Output &out, std::int64_t value, std::int64_t addend,
                        const Instruction &instruction) {
    const machine::Execution e = machine::Execute(instruction.op, instruction.width, Bits(value),
                                                  Bits(addend), instruction.carryIn);
    const bool takesCarry = machine::InfoOf(e.op).takesCarry;
    out.Put(", \"op\": {\"name\": \"");
    out.Put(machine::OpName(e.op));
    out.Put("\", \"width\": ");
    out.Put(std::to_string(e.width));
    out.Put(", \"carry_in\": ");
    out.Put(takesCarry ? (e.carryIn ? "1" : "0") : "null");
    out.Put(", \"count\": ");
    out.Put(e.hasCount ? std::to_string(e.count) : "null");
    out.Put(", \"a\": ");
    PutWidthHex(out, e.a, e.width);
    out.Put(", \"b\": ");
    if (e.usesB)
        PutWidthHex(out, e.b, e.width);
    else
        out.Put("null");
    out.Put(", \"result\": ");
    PutWidthHex(out, e.result, e.width);
    out.Put(", \"high\": ");
    if (e.hasHigh)
        PutWidthHex(out, e.high, e.width);
    else
        out.Put("null");
    out.Put(", \"flags\": {");
    // A flag without a known value is null; the unchanged list below then names those the
    // instruction left alone. The index is shared by states and names, so both must keep one
    // order.
    for (std::size_t f = 0; f < machine::kFlagCount; ++f) {
        out.Put(f == 0 ? "\"" : ", \"");
        out.Put(machine::kFlagNames[f]);
        out.Put("\": ");
        out.Put(machine::IsKnown(e.flags[f]) ? views::FlagMark(e.flags[f]) : "null");
    }
    out.Put("}, \"unchanged\": [");
    // Tracks the separator, because the first unchanged flag need not be flag 0; the loops before
    // and after this one write every entry and can test the index instead.
    bool first = true;
    for (std::size_t f = 0; f < machine::kFlagCount; ++f)
        if (e.flags[f] == machine::FlagState::Unchanged) {
            out.Put(first ? "\"" : ", \"");
            out.Put(machine::kFlagNames[f]);
            out.Put('"');
            first = false;
        }
    out.Put("], \"conditions\": {");
    // The index is cast to a condition below, so kConditions must list its names in the order of
    // the enumeration.
    for (std::size_t c = 0; c < machine::kConditionCount; ++c) {
        out.Put(c == 0 ? "\"" : ", \"");
        out.Put(machine::kConditions[c].name);
        out.Put("\": ");
        switch (machine::Evaluate(static_cast<machine::Condition>(c), e.flags)) {
        case machine::Truth::False:
            out.Put("false");
            break;
        case machine::Truth::True:
            out.Put("true");
            break;
        case machine::Truth::Unknown:
            out.Put("null");
            break;
        }
    }
    out.Put("}}");
}

// Value texts start in this column of the text block, after the widest label, "+ Integer".
constexpr std::size_t kLabelWidth = 11;

// Pads with blanks up to the column: "Integer" has 7 bytes and gets 4. A label as long as the
// width gets none, so the value would touch it. Bytes are counted, which equals columns for ASCII
// labels only.
void PutLabel(Output &out, std::string_view label, std::size_t width = kLabelWidth) {
    out.Put(label);
    for (std::size_t column = label.size(); column < width; ++column)
        out.Put(' ');
}

// A line of the block, its label and the text a writer makes straight into the output, in
// at most Room bytes.
template <std::size_t Room, class Writer>
void PutTextLine(Output &out, std::string_view label, Writer write) {
    PutLabel(out, label);
    // One byte more than Room keeps a place for the line feed, which goes where the text ends. The
    // writer must not return more than Room; zero leaves an empty value.
    char *const text = out.Reserve(Room + 1);
    const std::size_t length = write(text);
    text[length] = '\n';
    out.Commit(length + 1);
}

// The same for a writer of the pattern's bits.
template <std::size_t Room>
void PutTextLine(Output &out, std::string_view label, std::uint64_t bits,
                 std::size_t (*writer)(std::uint64_t, char *) noexcept) {
    PutTextLine<Room>(out, label, [&](char *text) { return writer(bits, text); });
}

// A whole line of the views' width, its end replaced by the line feed: the hex line has none
// to replace, the binary line's closing space is invisible anyway.
void PutViewLine(Output &out, std::size_t length, void (*writer)(std::uint64_t, char *) noexcept,
                 std::uint64_t bits, bool endsInSpace) {
    // The writer fills exactly length bytes and returns no count. With a closing space the line
    // feed takes its place and length bytes are committed; without one it follows the line, and
    // length + 1 are.
    char *const line = out.Reserve(length + 1);
    writer(bits, line);
    const std::size_t kept = endsInSpace ? length - 1 : length;
    line[kept] = '\n';
    out.Commit(kept + 1);
}

// The lanes object: each type's lane texts, lane 0 first, which need quotes but no escapes.
void PutLanesJson(Output &out, std::uint64_t bits) {
    out.Put(", \"lanes\": {");
    for (const views::LaneType type : views::kLaneTypes) {
        // Room for one type: 16 bytes for ten of punctuation and the key, then eight lanes of up
        // to kLaneTextMax bytes, each with the four of a separator. A type with more lanes or a
        // much longer key would need more.
        char *const start = out.Reserve(16 + 8 * (views::kLaneTextMax + 4));
        char *at = start;
        if (type != views::kLaneTypes[0])
            at = Append(at, ", ");
        *at++ = '"';
        const std::string_view key = views::LaneKey(type);
        std::memcpy(at, key.data(), key.size());
        at = Append(at + key.size(), "\": [\"");
        for (int lane = 0; lane < views::LaneCount(type); ++lane) {
            if (lane != 0)
                at = Append(at, "\", \"");
            at += views::LaneText(bits, type, lane, at);
        }
        at = Append(at, "\"]");
        // Committed type by type, so a flush can fall between two types but not inside one.
        out.Commit(static_cast<std::size_t>(at - start));
    }
    out.Put('}');
}

void PutLanesText(Output &out, std::uint64_t bits) {
    for (const views::LaneType type : views::kLaneTypes) {
        out.Put(views::LanesLine(bits, type));
        out.Put('\n');
    }
}

void PutExtendedText(Output &out, std::uint64_t bits) {
    PutTextLine<numtext::kUnsignedTextMax>(out, "Unsigned", bits, numtext::UnsignedText);
    PutTextLine<numtext::kOctalTextMax>(out, "Octal", bits, numtext::OctalText);
    PutTextLine<numtext::kHexFloatTextMax>(out, "Hex float", bits, numtext::HexFloatText);
    PutTextLine<numtext::kShortestTextMax>(out, "Shortest", bits, numtext::ShortestText);
    PutTextLine<numtext::kRoundTripTextMax>(out, "Round-trip", [bits](char *text) {
        const std::size_t length = numtext::RoundTripText(bits, text);
        if (length != 0)
            return length;
        std::memcpy(text, "none", 4);
        return std::size_t{4};
    });
    PutTextLine<numtext::kExactTextMax>(out, "Exact", bits, numtext::ExactText);
}

// The names of the conditions that evaluate to `truth`, or "none".
std::string ConditionNames(const machine::FlagStates &flags, machine::Truth truth) {
    std::string names;
    for (std::size_t c = 0; c < machine::kConditionCount; ++c)
        if (machine::Evaluate(static_cast<machine::Condition>(c), flags) == truth) {
            if (!names.empty())
                names += ' ';
            names += machine::kConditions[c].name;
        }
    return names.empty() ? "none" : names;
}

void PutLine(Output &out, std::string_view label, std::string_view text) {
    PutLabel(out, label);
    out.Put(text);
    out.Put('\n');
}

// Runs the same execution as PutJsonInstruction, but parts the instruction lacks, such as B or
// Count, get no line at all instead of a null.
void PutTextInstruction(Output &out, std::int64_t value, std::int64_t addend,
                        const Instruction &instruction) {
    const machine::Execution e = machine::Execute(instruction.op, instruction.width, Bits(value),
                                                  Bits(addend), instruction.carryIn);
    std::string op = std::string(machine::OpName(e.op)) + ", " + std::to_string(e.width) + " bits";
    if (machine::InfoOf(e.op).takesCarry)
        op += e.carryIn ? ", carry in 1" : ", carry in 0";
    PutLine(out, "Op", op);
    PutLine(out, "A", "$" + views::WidthHex(e.a, e.width));
    if (e.usesB)
        PutLine(out, "B", "$" + views::WidthHex(e.b, e.width));
    if (e.hasCount)
        PutLine(out, "Count", std::to_string(e.count));
    PutLine(out, "Result", "$" + views::WidthHex(e.result, e.width));
    if (e.hasHigh)
        PutLine(out, "High", "$" + views::WidthHex(e.high, e.width));
    // ASCII marks, as everywhere in this block: "?" undefined, "-" unchanged.
    std::string flags;
    for (std::size_t f = 0; f < machine::kFlagCount; ++f) {
        if (f != 0)
            flags += ", ";
        flags += machine::kFlagNames[f];
        flags += " = ";
        flags += e.flags[f] == machine::FlagState::Unchanged ? "-" : views::FlagMark(e.flags[f]);
    }
    PutLine(out, "Op flags", flags);
    PutLine(out, "Taken", ConditionNames(e.flags, machine::Truth::True));
    PutLine(out, "Not taken", ConditionNames(e.flags, machine::Truth::False));
    PutLine(out, "Unknown", ConditionNames(e.flags, machine::Truth::Unknown));
}

// "none" in place of a text a writer did not make.
std::size_t NoneIfEmpty(std::size_t length, char *text) {
    if (length != 0)
        return length;
    std::memcpy(text, "none", 4);
    return 4;
}

// An operand's or a result's line: the shortest text that reads back to its bits ("-0" for
// negative zero, which a rounding mode can make), and its pattern.
void PutOperandLine(Output &out, std::string_view label, std::uint64_t bits) {
    // The 20 extra bytes are the blank, parenthesis and dollar sign (3), sixteen digits and the
    // closing parenthesis. After a text of length 1 the digits fill bytes 4 to 19, the parenthesis
    // stands at 20, and 21 is returned.
    PutTextLine<numtext::kShortestTextMax + 20>(out, label, [bits](char *text) {
        std::size_t length = numtext::ShortestText(bits, text);
        std::memcpy(text + length, " ($", 3);
        numtext::HexDigits16(bits, text + length + 3);
        text[length + 19] = ')';
        return length + 20;
    });
}

void PutOperationText(Output &out, std::uint64_t a, const FloatWork &work) {
    const int operands = machine::OperandCount(work.op);
    const auto outcome = machine::Operate(work.op, work.rounding, a, work.b, work.c);
    PutLabel(out, "Operation");
    out.Put(machine::FloatOpName(work.op));
    out.Put(", ");
    out.Put(machine::RoundingName(work.rounding));
    out.Put('\n');
    PutOperandLine(out, "  A", a);
    // Operands beyond the operation's count get no line, so values left in work.b or work.c do not
    // look as if they had been used.
    if (operands >= 2)
        PutOperandLine(out, "  B", work.b);
    if (operands >= 3)
        PutOperandLine(out, "  C", work.c);
    PutOperandLine(out, "  Result", outcome.bits);
    PutLabel(out, "  Raised");
    if (outcome.exceptions == 0)
        out.Put("none");
    // The second counter holds the names already written, so a blank goes before each name except
    // the first, whichever bit that is.
    for (int i = 0, put = 0; i < machine::kFloatExceptionCount; ++i) {
        if ((outcome.exceptions & (1u << i)) == 0)
            continue;
        if (put++ != 0)
            out.Put(' ');
        out.Put(machine::FloatExceptionName(i));
    }
    out.Put('\n');
    PutTextLine<numtext::kExactResultTextMax>(out, "  Exact", [&](char *text) {
        return NoneIfEmpty(numtext::ExactResultText(work.op, a, work.b, work.c, text), text);
    });
    PutTextLine<numtext::kUlpErrorTextMax + 5>(out, "  Error", [&](char *text) {
        const std::size_t length =
            numtext::UlpErrorText(work.op, a, work.b, work.c, outcome.bits, text);
        // Tested before the unit is appended; otherwise a missing error would read as a bare "
        // ulps". The reservation's 5 extra bytes are for that unit.
        if (length == 0)
            return NoneIfEmpty(0, text);
        std::memcpy(text + length, " ulps", 5);
        return length + 5;
    });
}

// Only the second operand gets a line, since the first is the pattern that the block's hex line
// already shows.
void PutComparisonText(Output &out, std::uint64_t a, std::uint64_t b) {
    const machine::FloatComparison comparison = machine::CompareFloats(a, b);
    PutOperandLine(out, "Compare B", b);
    PutLabel(out, "  Order");
    out.Put(machine::FloatOrderName(comparison.order));
    out.Put('\n');
    PutTextLine<machine::kStepsTextMax>(out, "  Steps", [&](char *text) {
        return NoneIfEmpty(machine::StepsText(comparison, text), text);
    });
    PutTextLine<16>(out, "  Xor", [&](char *text) {
        numtext::HexDigits16(comparison.xored, text);
        return std::size_t{16};
    });
    PutLabel(out, "  Highest");
    out.Put(comparison.firstDifference < 0 ? std::string("none")
                                           : "bit " + std::to_string(comparison.firstDifference));
    out.Put('\n');
}

} // namespace

// The fields from integer to flags go through one reservation and one commit; the extras follow
// through their own calls. The input is put before that reservation because its length has no
// fixed bound, and kFieldsRoom does not count it.
void PutJsonObject(Output &out, std::string_view input, std::int64_t value, std::int64_t addend,
                   bool extended, const Instruction *instruction, const FloatWork &work, bool lanes,
                   bool convert) {
    const std::uint64_t bits = Bits(value);
    out.Put("{\"input\": ");
    PutJsonString(out, input);
    // The number writers and the views make texts of digits, signs, letters, spaces, "^"
    // and the decimal mark only, which need quotes but no escapes.
    char *const start = out.Reserve(kFieldsRoom);
    char *at = Append(start, ", \"integer\": \"");
    at += numtext::Int64Text(value, at);
    at = Append(at, "\", \"double\": \"");
    at += numtext::RealText(bits, numtext::kWindowFormat, at);
    at = Append(at, "\", \"hex\": \"");
    // HexDigits16 and BinaryDigits fill a fixed number of bytes and return no length, so the
    // pointer is moved on by 16 and by kBinaryDigitsLength here.
    numtext::HexDigits16(bits, at);
    at = Append(at + 16, "\", \"binary\": \"");
    views::BinaryDigits(bits, at);
    at = Append(at + views::kBinaryDigitsLength, "\", \"sign\": \"");
    at += views::SignValue(bits, at);
    at = Append(at, "\", \"exponent\": \"");
    at += views::ExponentValue(bits, at);
    at = Append(at, "\", \"fraction\": \"");
    at += views::FractionValue(bits, at);
    at = Append(at, "\", \"addend\": \"");
    at += numtext::Int64Text(addend, at);
    at = Append(at, "\", \"flags\": ");
    // Decided before the flags are written, because AppendFlags either ends the line or leaves the
    // object open for more keys. An extra left out of this test would be dropped when asked for
    // alone, since the function then returns early.
    const bool more =
        extended || instruction != nullptr || work.operate || work.compare || lanes || convert;
    at = AppendFlags(at, value, addend, !more);
    out.Commit(static_cast<std::size_t>(at - start));
    if (!more)
        return;
    if (extended)
        PutExtendedJson(out, bits);
    if (instruction != nullptr)
        PutJsonInstruction(out, value, addend, *instruction);
    if (work.operate)
        PutOperationJson(out, bits, work);
    if (work.compare)
        PutComparisonJson(out, bits, work.compared);
    if (lanes)
        PutLanesJson(out, bits);
    if (convert)
        PutConvertJson(out, bits);
    // Closes the object that AppendFlags left open; without extras the brace and line feed came
    // from its template.
    out.Put("}\n");
}

// Both texts go through PutJsonString, unlike the number texts above, since either may hold
// characters that need escapes.
void PutJsonRefusal(Output &out, std::string_view input, std::string_view message) {
    out.Put("{\"input\": ");
    PutJsonString(out, input);
    out.Put(", \"error\": ");
    PutJsonString(out, message);
    out.Put("}\n");
}

void PutJsonCutRefusal(Output &out, std::string_view head, std::uint64_t size,
                       std::string_view message) {
    out.Put("{\"input\": ");
    // The head is copied so that the ellipsis, three bytes in UTF-8, stands inside the same JSON
    // string. The whole length goes out as a bare number beside it.
    PutJsonString(out, std::string(head) + "\xE2\x80\xA6"); // "…"
    out.Put(", \"length\": ");
    out.Put(std::to_string(size));
    out.Put(", \"error\": ");
    PutJsonString(out, message);
    out.Put("}\n");
}

// The parts come in the same sequence as in PutJsonObject, but each is made of whole lines, so
// none has to know whether another follows.
void PutTextBlock(Output &out, std::int64_t value, std::int64_t addend, bool extended,
                  const Instruction *instruction, const FloatWork &work, bool lanes, bool convert) {
    const std::uint64_t bits = Bits(value);
    PutTextLine<numtext::kInt64TextMax>(
        out, "Integer", [value](char *text) { return numtext::Int64Text(value, text); });
    PutTextLine<numtext::kRealTextMax>(out, "Double", [bits](char *text) {
        return numtext::RealText(bits, numtext::kWindowFormat, text);
    });
    // The hex line's own leading spaces put each byte's pair over its last two binary
    // digits, as in the window, where both boxes share their left edge.
    PutViewLine(out, views::kHexLineLength, views::HexLine, bits, false);
    PutViewLine(out, views::kBinaryLineLength, views::BinaryLine, bits, true);
    PutTextLine<views::kBoxValueRoom>(out, views::kSignLabel, bits, views::SignValue);
    PutTextLine<views::kBoxValueRoom>(out, views::kExponentLabel, bits, views::ExponentValue);
    PutTextLine<views::kBoxValueRoom>(out, views::kFractionLabel, bits, views::FractionValue);
    PutTextLine<numtext::kInt64TextMax>(
        out, "+ Integer", [addend](char *text) { return numtext::Int64Text(addend, text); });
    // The flags line brings two leading spaces of its own; the shorter label keeps "CF" in
    // the value column.
    PutLabel(out, "Flags", kLabelWidth - 2);
    out.Put(views::FlagsLine(views::SumFlags(value, addend)));
    out.Put('\n');
    if (extended)
        PutExtendedText(out, bits);
    if (instruction != nullptr)
        PutTextInstruction(out, value, addend, *instruction);
    if (work.operate)
        PutOperationText(out, bits, work);
    if (work.compare)
        PutComparisonText(out, bits, work.compared);
    if (lanes)
        PutLanesText(out, bits);
    if (convert)
        PutConvertText(out, bits);
}

std::string RecordJson(std::uint64_t pattern, std::int64_t addend) {
    std::string text;
    Output out(text);
    // The dollar sign and sixteen digits fill all 17 bytes with no terminating zero, so the view
    // is built with an explicit length. Pattern 1 gives $0000000000000001.
    char input[17] = {'$'};
    numtext::HexDigits16(pattern, input + 1);
    PutJsonObject(out, std::string_view(input, sizeof input), Value(pattern), addend, true);
    // Collected text stays in the Output's block until it is flushed; without this call the
    // returned string would lack it.
    out.Flush();
    return text;
}

std::string RecordText(std::uint64_t pattern, std::int64_t addend) {
    std::string text;
    Output out(text);
    PutTextBlock(out, Value(pattern), addend, true);
    out.Flush();
    return text;
}

} // namespace views
