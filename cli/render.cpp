#include "render.h"

#include "escape.h"

#include "numtext/int_text.h"
#include "numtext/number_format.h"
#include "numtext/readings.h"
#include "numtext/real_text.h"
#include "views/views.h"

#include <bit>
#include <cstring>
#include <string>

namespace cli {

namespace {

// The window's format: decimal mark ".", group mark a space.
constexpr numtext::NumberFormat kWindowFormat{};

std::uint64_t Bits(std::int64_t value) {
    return std::bit_cast<std::uint64_t>(value);
}

// The number writers make texts of digits, signs, letters and the decimal mark only, so
// these need quotes but no escapes.
void PutQuotedInt64(Output &out, std::int64_t value) {
    out.Put('"');
    out.Commit(numtext::Int64Text(value, out.Reserve(numtext::kInt64TextMax)));
    out.Put('"');
}

void PutQuotedReal(Output &out, std::uint64_t bits) {
    out.Put('"');
    out.Commit(numtext::RealText(bits, kWindowFormat, out.Reserve(numtext::kRealTextMax)));
    out.Put('"');
}

void PutQuotedHex(Output &out, std::uint64_t bits) {
    out.Put('"');
    numtext::HexDigits16(bits, out.Reserve(16));
    out.Commit(16);
    out.Put('"');
}

// The views write the binary digits in groups of four; JSON carries them without spaces.
void PutQuotedBinary(Output &out, std::uint64_t bits) {
    const std::string line = views::BinaryLine(bits);
    out.Put('"');
    char *digits = out.Reserve(line.size());
    std::size_t count = 0;
    for (const char c : line) {
        digits[count] = c;
        count += c != ' '; // a space is overwritten by the next digit
    }
    out.Commit(count);
    out.Put('"');
}

// The flags object and the end of the line, and where its four digits stand.
constexpr char kFlagsLineEnd[] = "{\"CF\": 0, \"OF\": 0, \"ZF\": 0, \"SF\": 0}}\n";
constexpr std::size_t kFlagDigit[] = {7, 16, 25, 34};
static_assert([] {
    for (const std::size_t at : kFlagDigit)
        if (kFlagsLineEnd[at - 2] != ':' || kFlagsLineEnd[at] != '0')
            return false;
    return true;
}());

// The flags object, and the end of the line unless more keys follow.
void PutFlags(Output &out, std::int64_t value, std::int64_t addend, bool line_ends) {
    const views::Flags flags = views::SumFlags(value, addend);
    char *const text = out.Reserve(sizeof kFlagsLineEnd);
    std::memcpy(text, kFlagsLineEnd, sizeof kFlagsLineEnd - 1);
    text[kFlagDigit[0]] = flags.CF ? '1' : '0';
    text[kFlagDigit[1]] = flags.OF ? '1' : '0';
    text[kFlagDigit[2]] = flags.ZF ? '1' : '0';
    text[kFlagDigit[3]] = flags.SF ? '1' : '0';
    out.Commit(sizeof kFlagsLineEnd - (line_ends ? 1 : 3)); // without "}\n"
}

// A reading's text, at most Max bytes, in quotes: the writers make digits, letters, signs,
// "." and "+" only, which need no escapes.
template <std::size_t Max>
void PutQuotedReading(Output &out, std::uint64_t bits,
                      std::size_t (*writer)(std::uint64_t, char *) noexcept) {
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
    out.Put("}\n");
}

// Value texts start in this column of the text block, after the widest label, "+ Integer".
constexpr std::size_t kLabelWidth = 11;

void PutLabel(Output &out, std::string_view label, std::size_t width = kLabelWidth) {
    out.Put(label);
    for (std::size_t column = label.size(); column < width; ++column)
        out.Put(' ');
}

void PutTextLine(Output &out, std::string_view label, std::string_view value) {
    PutLabel(out, label);
    out.Put(value);
    out.Put('\n');
}

} // namespace

void PutJsonObject(Output &out, std::string_view input, std::int64_t value, std::int64_t addend,
                   bool extended) {
    const std::uint64_t bits = Bits(value);
    out.Put("{\"input\": ");
    PutJsonString(out, input);
    out.Put(", \"integer\": ");
    PutQuotedInt64(out, value);
    out.Put(", \"double\": ");
    PutQuotedReal(out, bits);
    out.Put(", \"hex\": ");
    PutQuotedHex(out, bits);
    out.Put(", \"binary\": ");
    PutQuotedBinary(out, bits);
    out.Put(", \"sign\": ");
    PutJsonString(out, views::SignValue(bits));
    out.Put(", \"exponent\": ");
    PutJsonString(out, views::ExponentValue(bits));
    out.Put(", \"fraction\": ");
    PutJsonString(out, views::FractionValue(bits));
    out.Put(", \"addend\": ");
    PutQuotedInt64(out, addend);
    out.Put(", \"flags\": ");
    PutFlags(out, value, addend, !extended);
    if (extended)
        PutExtendedJson(out, bits);
}

void PutJsonRefusal(Output &out, std::string_view input, std::string_view message) {
    out.Put("{\"input\": ");
    PutJsonString(out, input);
    out.Put(", \"error\": ");
    PutJsonString(out, message);
    out.Put("}\n");
}

void PutTextBlock(Output &out, std::int64_t value, std::int64_t addend, bool extended) {
    const std::uint64_t bits = Bits(value);
    PutTextLine(out, "Integer", numtext::Int64Text(value));
    PutTextLine(out, "Double", numtext::RealText(bits, kWindowFormat));
    // The hex line's own leading spaces put each byte's pair over its last two binary
    // digits, as in the window, where both boxes share their left edge.
    out.Put(views::HexLine(bits));
    out.Put('\n');
    std::string binary = views::BinaryLine(bits);
    if (!binary.empty() && binary.back() == ' ')
        binary.pop_back(); // the closing space of the last group is invisible
    out.Put(binary);
    out.Put('\n');
    PutTextLine(out, views::kSignLabel, views::SignValue(bits));
    PutTextLine(out, views::kExponentLabel, views::ExponentValue(bits));
    PutTextLine(out, views::kFractionLabel, views::FractionValue(bits));
    PutTextLine(out, "+ Integer", numtext::Int64Text(addend));
    // The flags line brings two leading spaces of its own; the shorter label keeps "CF" in
    // the value column.
    PutLabel(out, "Flags", kLabelWidth - 2);
    out.Put(views::FlagsLine(views::SumFlags(value, addend)));
    out.Put('\n');
    if (!extended)
        return;
    PutTextLine(out, "Unsigned", numtext::UnsignedText(bits));
    PutTextLine(out, "Octal", numtext::OctalText(bits));
    PutTextLine(out, "Hex float", numtext::HexFloatText(bits));
    PutTextLine(out, "Shortest", numtext::ShortestText(bits));
    PutTextLine(out, "Round-trip", numtext::RoundTripText(bits).value_or("none"));
    PutTextLine(out, "Exact", numtext::ExactText(bits));
}

} // namespace cli
