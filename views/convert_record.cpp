/*
 * Appends one pattern's conversions to an Output, either as a JSON fragment or as labelled text
 * lines. The JSON path computes everything once with ConvertAll, then passes a write position
 * through the Append helpers, each returning the position just past what it wrote. Those helpers
 * check no bounds, so PutConvertJson reserves a worst-case room first and commits the length
 * really used. The text path instead asks the tab's cell functions for one cell at a time and puts
 * the pieces straight out.
 */
#include "convert_record.h"

#include "conversions_tab.h"
#include "float_tab.h"

#include "machine/conversions.h"
#include "numtext/float_formats.h"
#include "numtext/int_text.h"
#include "numtext/readings.h"

#include <cstring>

namespace views {
namespace {

using machine::IntResultKind;
using numtext::FloatFormat;

// Appends a text whose length is known when compiling.
template <std::size_t Size> char *Append(char *at, const char (&text)[Size]) noexcept {
    // Size counts the literal's terminating null, so Size − 1 bytes are copied and no null reaches
    // the output. A char array without a terminator would lose its last character.
    std::memcpy(at, text, Size - 1);
    return at + (Size - 1);
}

// Copies the bytes as they are, without JSON escaping, so the text must hold no quote, backslash
// or control character.
char *AppendView(char *at, std::string_view text) noexcept {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// The longest exception list: five quoted names and their separators.
constexpr std::size_t kExceptionsRoom =
    sizeof "[\"invalid\", \"divbyzero\", \"overflow\", \"underflow\", \"inexact\"]";

// Bit i selects name i, and no bits give "[]". The caller must have kExceptionsRoom bytes left.
char *AppendExceptions(char *at, unsigned exceptions) noexcept {
    *at++ = '[';
    // The loops over types and modes can test for index 0, but here the first name written may
    // belong to a later bit, so a flag decides on the separator.
    bool first = true;
    for (int i = 0; i < machine::kFloatExceptionCount; ++i) {
        if ((exceptions & (1u << i)) == 0)
            continue;
        at = first ? Append(at, "\"") : Append(at, ", \"");
        at = AppendView(at, machine::FloatExceptionName(i));
        *at++ = '"';
        first = false;
    }
    *at++ = ']';
    return at;
}

// The text of a floating result, reused from the previous result of the same format when the
// bits are the same (the modes often agree).
struct TextCache {
    FloatFormat format = FloatFormat::f64;
    // The starting key is a binary64 NaN with no text behind it. The binary64 results written here
    // come from integers, which never give a NaN, so the empty entry is not taken for a hit.
    std::uint64_t bits = ~std::uint64_t{0};
    std::size_t length = 0;
    // Not null-terminated: only the first length characters count.
    char text[numtext::kFloatShortestMax];
};

// {"bits": "...", "text": "...", "exceptions": [...]} for a result in the format.
constexpr std::size_t kResultRoom = sizeof "{\"bits\": \"\", \"text\": \"\", \"exceptions\": }" +
                                    16 + numtext::kFloatShortestMax + kExceptionsRoom;

char *AppendResult(char *at, FloatFormat format, const machine::FloatOutcome &outcome,
                   TextCache &cache) noexcept {
    // Four bits per digit, so f16 gets four digits and f64 sixteen, leading zeros included. Taking
    // them from the end of the 16-digit text drops the unused high part.
    const int digits = numtext::LayoutOf(format).Width() / 4;
    at = Append(at, "{\"bits\": \"");
    char hex[16];
    numtext::HexDigits16(outcome.bits, hex);
    std::memcpy(at, hex + 16 - digits, static_cast<std::size_t>(digits));
    at = Append(at + digits, "\", \"text\": \"");
    // Both parts of the key are needed, because equal bits mean different numbers in different
    // formats: 0x3C00 is 1 in f16 and 0.0078125 in bf16.
    if (cache.format != format || cache.bits != outcome.bits) {
        cache.format = format;
        cache.bits = outcome.bits;
        cache.length = numtext::ShortestFloatText(format, outcome.bits, cache.text);
    }
    std::memcpy(at, cache.text, cache.length);
    at = Append(at + cache.length, "\", \"exceptions\": ");
    at = AppendExceptions(at, outcome.exceptions);
    *at++ = '}';
    return at;
}

// Indexed by the Rounding value, so the keys follow the enumerator order. The array size is fixed
// by kRoundingCount, so a mode added without a key would get an empty one.
constexpr std::string_view kModeKeys[machine::kRoundingCount] = {"nearest", "down", "up", "zero"};

// {"nearest": R, "down": R, "up": R, "zero": R}
constexpr std::size_t kModesRoom = 4 * (kResultRoom + 16) + 2;

// kModesRoom allows each mode 16 bytes beyond its result for key and punctuation; the longest,
// "nearest" with separator, quotes and colon, takes 13. Modes that agree follow one another, which
// is what makes the cache useful.
char *AppendModes(char *at, FloatFormat format,
                  const std::array<machine::FloatOutcome, machine::kRoundingCount> &outcomes,
                  TextCache &cache) noexcept {
    *at++ = '{';
    for (int mode = 0; mode < machine::kRoundingCount; ++mode) {
        at = mode == 0 ? Append(at, "\"") : Append(at, ", \"");
        at = AppendView(at, kModeKeys[mode]);
        at = Append(at, "\": ");
        at = AppendResult(at, format, outcomes[static_cast<std::size_t>(mode)], cache);
    }
    *at++ = '}';
    return at;
}

// One row of integer results: {"i8": T, ...}.
constexpr std::size_t kIntegerRowRoom = 8 * (sizeof ", \"u64\": \"\"" + numtext::kInt64TextMax) + 2;

// Values are quoted decimal text, so a reader that parses JSON numbers as doubles, exact for
// integers only up to 2^53, does not alter 64-bit results.
char *
AppendIntegerRow(char *at,
                 const std::array<machine::IntOutcome, machine::kIntTypeCount> &row) noexcept {
    *at++ = '{';
    for (int type = 0; type < machine::kIntTypeCount; ++type) {
        const auto t = static_cast<machine::IntType>(type);
        at = type == 0 ? Append(at, "\"") : Append(at, ", \"");
        at = AppendView(at, machine::IntTypeName(t));
        at = Append(at, "\": ");
        const machine::IntOutcome &cell = row[static_cast<std::size_t>(type)];
        switch (cell.kind) {
        case IntResultKind::Value:
            *at++ = '"';
            // These overloads write at the position and return a length, hence +=. SignedValue
            // restores the sign first: 0xFF as i8 is written as -1.
            at += machine::IsSigned(t) ? numtext::Int64Text(machine::SignedValue(t, cell.bits), at)
                                       : numtext::UnsignedText(cell.bits, at);
            *at++ = '"';
            break;
        case IntResultKind::Trap:
            at = Append(at, "\"trap\"");
            break;
        case IntResultKind::Undefined:
            at = Append(at, "\"undefined\"");
            break;
        case IntResultKind::Absent:
            // Written without quotes, so an absent conversion differs in JSON type from the
            // results, which are strings.
            at = Append(at, "null");
            break;
        }
    }
    *at++ = '}';
    return at;
}

// The display width of a UTF-8 text: its code points.
std::size_t Columns(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a character and are not counted: "WebAssembly saturé"
    // has 19 bytes but 18 columns. Padding by bytes would misalign the accented labels and those
    // with an arrow.
    std::size_t columns = 0;
    for (const char c : text)
        columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return columns;
}

// The widest label, "WebAssembly saturé", takes 18 columns, which leaves two spaces before the
// values.
constexpr std::size_t kConvertLabelWidth = 20;

// A label of 20 columns or more gets no padding and would touch the first value.
void PutConvertLabel(Output &out, std::string_view label) {
    out.Put(label);
    for (std::size_t column = Columns(label); column < kConvertLabelWidth; ++column)
        out.Put(' ');
}

std::string Shown(const ConversionCell &cell) {
    return cell.notExact ? cell.text + std::string(kNotExactMark) : cell.text;
}

} // namespace

void PutConvertJson(Output &out, std::uint64_t pattern) {
    const machine::Conversions all = machine::ConvertAll(pattern);
    // Shared by the narrowings and the conversions from integers, so it must outlive both loops.
    TextCache cache;

    out.Put(", \"convert\": {\"to_integer\": {");
    for (int rule = 0; rule < machine::kIntRuleCount; ++rule) {
        // The 32 bytes cover the row's name with its separator, quotes and colon, six bytes
        // besides the name. start is kept because Commit takes the number of bytes written.
        char *const start = out.Reserve(32 + kIntegerRowRoom);
        char *at = rule == 0 ? Append(start, "\"") : Append(start, ", \"");
        at = AppendView(at, machine::IntRuleName(static_cast<machine::IntRule>(rule)));
        at = Append(at, "\": ");
        at = AppendIntegerRow(at, all.toInteger[static_cast<std::size_t>(rule)]);
        out.Commit(static_cast<std::size_t>(at - start));
    }
    {
        // This block also closes "to_integer" and opens "to_float". Those two fixed texts take 42
        // of the 64 bytes; each type then has 16 for its key besides its exception list.
        char *const start = out.Reserve(64 + 8 * (16 + kExceptionsRoom));
        char *at = Append(start, "}, \"integer_exceptions\": {");
        for (int type = 0; type < machine::kIntTypeCount; ++type) {
            at = type == 0 ? Append(at, "\"") : Append(at, ", \"");
            at = AppendView(at, machine::IntTypeName(static_cast<machine::IntType>(type)));
            at = Append(at, "\": ");
            at = AppendExceptions(at, all.integerExceptions[static_cast<std::size_t>(type)]);
        }
        at = Append(at, "}, \"to_float\": {");
        out.Commit(static_cast<std::size_t>(at - start));
    }
    for (int n = 0; n < machine::kNarrowingCount; ++n) {
        const auto narrowing = static_cast<machine::Narrowing>(n);
        char *const start = out.Reserve(32 + kModesRoom);
        char *at = n == 0 ? Append(start, "\"") : Append(start, ", \"");
        at = AppendView(at, machine::NarrowingName(narrowing));
        at = Append(at, "\": ");
        at = AppendModes(at, machine::NarrowedFormat(narrowing),
                         all.toFloat[static_cast<std::size_t>(n)], cache);
        out.Commit(static_cast<std::size_t>(at - start));
    }
    out.Put("}, \"from_integer\": {");
    // Source 0 is the signed reading and 1 the unsigned; within each, formats[0] is f64 and
    // formats[1] is f32. The keys are literals, so they must follow the order in which ConvertAll
    // fills the arrays.
    for (int source = 0; source < 2; ++source) {
        char *const start = out.Reserve(64 + 2 * kModesRoom);
        char *at = source == 0 ? Append(start, "\"i64\": {") : Append(start, ", \"u64\": {");
        const auto &formats = all.fromInteger[static_cast<std::size_t>(source)];
        at = Append(at, "\"f64\": ");
        at = AppendModes(at, FloatFormat::f64, formats[0], cache);
        at = Append(at, ", \"f32\": ");
        at = AppendModes(at, FloatFormat::f32, formats[1], cache);
        *at++ = '}';
        out.Commit(static_cast<std::size_t>(at - start));
    }
    // Closes "from_integer" and then "convert"; the loop has already closed each source's object.
    out.Put("}}");
}

void PutConvertText(Output &out, std::uint64_t pattern) {
    for (int rule = 0; rule < machine::kIntRuleCount; ++rule) {
        const auto r = static_cast<machine::IntRule>(rule);
        PutConvertLabel(out, IntRuleLabel(r));
        for (int type = 0; type < machine::kIntTypeCount; ++type) {
            const auto t = static_cast<machine::IntType>(type);
            out.Put(type == 0 ? "" : ", ");
            out.Put(machine::IntTypeName(t));
            out.Put(' ');
            out.Put(Shown(IntegerCell(r, t, pattern)));
        }
        out.Put('\n');
    }
    PutConvertLabel(out, kExceptionsRowLabel);
    for (int type = 0; type < machine::kIntTypeCount; ++type) {
        const auto t = static_cast<machine::IntType>(type);
        out.Put(type == 0 ? "" : ", ");
        out.Put(machine::IntTypeName(t));
        out.Put(' ');
        // Takes the text directly rather than through Shown, since an exceptions cell is never
        // marked.
        out.Put(IntegerExceptionsCell(t, pattern).text);
    }
    out.Put('\n');
    // Writes the rest of one line, so its label must be put first. cellOf maps a rounding mode to
    // a cell, which lets narrowings and integer sources share the loop.
    const auto putModes = [&](auto cellOf) {
        for (int mode = 0; mode < machine::kRoundingCount; ++mode) {
            out.Put(mode == 0 ? "" : ", ");
            out.Put(kRoundingChoices[static_cast<std::size_t>(mode)]);
            out.Put(' ');
            out.Put(Shown(cellOf(static_cast<machine::Rounding>(mode))));
        }
        out.Put('\n');
    };
    for (int n = 0; n < machine::kNarrowingCount; ++n) {
        const auto narrowing = static_cast<machine::Narrowing>(n);
        PutConvertLabel(out, NarrowingLabel(narrowing));
        putModes([&](machine::Rounding mode) { return NarrowedCell(narrowing, mode, pattern); });
    }
    // Signed before unsigned and f64 before f32, the same order as in the JSON.
    for (const bool isUnsigned : {false, true})
        for (const FloatFormat format : {FloatFormat::f64, FloatFormat::f32}) {
            PutConvertLabel(out, FromIntegerLabel(isUnsigned, format));
            putModes([&](machine::Rounding mode) {
                return FromIntegerCell(isUnsigned, format, mode, pattern);
            });
        }
}

} // namespace views
