// quadra-cli's records for any command line and inputs: the bytes split at NUL into arguments
// (no argument can hold a NUL), read by the argument parser; when it would read inputs, each
// TEXT is read in the mode asked for (--int, --double, --auto, --as) and, accepted or refused,
// written as the JSON line and as the text block, every option (--op, --fop, --compare,
// --lanes, --extended) in them. Every JSON line is valid JSON (strict, one object, the keys in
// the documented order, the input given back byte for byte, the hex and binary the pattern);
// every text block is valid UTF-8 without control characters, its lines labelled in an
// eleven-column margin in the documented order, the hex and binary lines the pattern.

#include "arguments.h"
#include "fuzz_check.h"
#include "json_check.h"
#include "views/float_tab.h"

#include "numtext/binary64.h"
#include "numtext/float_formats.h"
#include "numtext/int_text.h"
#include "numtext/neighbours.h"
#include "numtext/number_format.h"
#include "numtext/pattern_read.h"
#include "numtext/real_read.h"
#include "views/output.h"
#include "views/record.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The input's pattern as the documented mode reads it; nothing when refused.
std::optional<std::uint64_t> Read(const cli::Options &options, std::string_view input) {
    switch (options.mode) {
    case cli::Mode::Integer:
        if (const auto value = numtext::ReadInt64(input))
            return std::bit_cast<std::uint64_t>(*value);
        return std::nullopt;
    case cli::Mode::Float:
        return numtext::ReadFloat(options.floatFormat, input);
    case cli::Mode::Auto: {
        const numtext::PatternReading reading = numtext::ReadPattern(input);
        if (reading.Accepted())
            return reading.pattern;
        return std::nullopt;
    }
    case cli::Mode::Operand:
        return views::ReadOperand(input).pattern;
    case cli::Mode::Double:
        break;
    }
    const auto bits = numtext::ReadReal(input, numtext::kWindowFormat);
    if (bits && numtext::Binary64::IsNan(*bits))
        return std::nullopt;
    return bits;
}

std::string Hex(std::uint64_t bits) {
    std::string hex(16, '0');
    for (int i = 15; i >= 0; --i, bits >>= 4)
        hex[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[bits & 15];
    return hex;
}

std::string Binary(std::uint64_t bits) {
    std::string text;
    for (int i = 63; i >= 0; --i) {
        text += ((bits >> i) & 1) != 0 ? '1' : '0';
        if (i % 4 == 0 && i != 0)
            text += ' ';
    }
    return text;
}

// Well-formed UTF-8 with no control character (C0, DEL, or C1).
bool CleanUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F)
            return false;
        if (byte < 0x80) {
            ++i;
            continue;
        }
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        if (length == 0 || byte > 0xF4 || i + static_cast<std::size_t>(length) > text.size())
            return false;
        std::uint32_t code = byte & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
            (code >= 0x80 && code <= 0x9F))
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

void CheckJson(const std::string &line, std::string_view input,
               std::optional<std::uint64_t> pattern, const cli::Options &options) {
    FUZZ_CHECK(line.ends_with('\n') && line.find('\n') == line.size() - 1);
    const auto document =
        json_check::Parse(std::string_view(line).substr(0, line.size() - 1), {true});
    FUZZ_CHECK(document && document->kind == json_check::Value::Kind::Object);
    const json_check::Value *echo = document->Find("input");
    FUZZ_CHECK(echo && echo->kind == json_check::Value::Kind::String && echo->text == input);
    std::vector<std::string> keys;
    for (const auto &[name, value] : document->members)
        keys.push_back(name);
    if (!pattern) {
        FUZZ_CHECK((keys == std::vector<std::string>{"input", "error"}));
        FUZZ_CHECK(!document->Find("error")->text.empty());
        return;
    }
    std::vector<std::string> expected = {"input", "integer",  "double",   "hex",    "binary",
                                         "sign",  "exponent", "fraction", "addend", "flags"};
    if (options.extended)
        expected.insert(expected.end(),
                        {"unsigned", "octal", "hexfloat", "shortest", "roundtrip", "exact"});
    if (options.instruction)
        expected.push_back("op");
    if (options.work.operate)
        expected.push_back("fop");
    if (options.work.compare)
        expected.push_back("compare");
    if (options.lanes)
        expected.push_back("lanes");
    FUZZ_CHECK(keys == expected);
    FUZZ_CHECK(document->Find("hex")->text == Hex(*pattern));
    FUZZ_CHECK(document->Find("integer")->text ==
               std::to_string(std::bit_cast<std::int64_t>(*pattern)));
}

// The labels of the block's lines, in order, that the options call for; "" for the hex and
// binary lines, "  " for a line inside the operation's or the comparison's block.
void CheckText(const std::string &block, std::uint64_t pattern, const cli::Options &options) {
    FUZZ_CHECK(block.ends_with('\n'));
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < block.size();) {
        const std::size_t end = block.find('\n', start);
        lines.push_back(std::string_view(block).substr(start, end - start));
        start = end + 1;
    }
    for (const std::string_view line : lines)
        FUZZ_CHECK(CleanUtf8(line) && !line.empty() && !line.ends_with(' '));
    FUZZ_CHECK(lines.size() >= 9);
    FUZZ_CHECK(lines[3] == Binary(pattern));
    std::string hex;
    for (const char c : lines[2])
        if (c != ' ')
            hex += c;
    FUZZ_CHECK(hex == Hex(pattern));

    std::vector<std::string> labels = {"Integer",  "Double",   "",          "",     "S",
                                       "Exposant", "Mantisse", "+ Integer", "Flags"};
    if (options.extended)
        labels.insert(labels.end(),
                      {"Unsigned", "Octal", "Hex float", "Shortest", "Round-trip", "Exact"});
    std::size_t at = 0;
    const auto label = [&](std::string_view line) {
        // The label fills the margin up to column 11, where the value starts.
        FUZZ_CHECK(line.size() > 11 && line[10] == ' ');
        std::string_view margin = line.substr(0, 11);
        margin = margin.substr(0, margin.find_last_not_of(' ') + 1);
        return std::string(margin);
    };
    for (; at < labels.size(); ++at) {
        FUZZ_CHECK(at < lines.size());
        if (!labels[at].empty())
            FUZZ_CHECK(label(lines[at]) == labels[at]);
    }
    if (options.instruction) {
        FUZZ_CHECK(at < lines.size() && label(lines[at]) == "Op");
        for (++at; at < lines.size() && label(lines[at]) != "Unknown"; ++at)
            FUZZ_CHECK(!label(lines[at]).empty() && label(lines[at])[0] != ' ');
        FUZZ_CHECK(at++ < lines.size());
    }
    const auto sub_block = [&](std::string_view head) {
        FUZZ_CHECK(at < lines.size() && label(lines[at]) == head);
        for (++at; at < lines.size() && lines[at].starts_with("  "); ++at)
            FUZZ_CHECK(lines[at][2] != ' ');
    };
    if (options.work.operate)
        sub_block("Operation");
    if (options.work.compare)
        sub_block("Compare B");
    if (options.lanes)
        for (const char *key :
             {"f32", "f16", "bf16", "e5m2", "e4m3", "i32", "u32", "i16", "u16", "i8", "u8"}) {
            FUZZ_CHECK(at < lines.size() && label(lines[at]) == key);
            FUZZ_CHECK(lines[at].size() == 75);
            ++at;
        }
    FUZZ_CHECK(at == lines.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::vector<std::string_view> args;
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t nul = std::min(bytes.find('\0', start), bytes.size());
        args.push_back(bytes.substr(start, nul - start));
        start = nul + 1;
    }
    cli::Options options;
    if (cli::ParseArguments(args, options))
        return 0;
    const views::Instruction *instruction = options.instruction ? &*options.instruction : nullptr;
    for (const std::string_view input : options.texts) {
        std::optional<std::uint64_t> pattern = Read(options, input);
        std::string json, text;
        {
            views::Output out(json);
            if (pattern) {
                if (options.swapBytes)
                    *pattern = numtext::ReversedBytes(*pattern);
                if (options.steps != 0)
                    *pattern = options.stepsUp ? numtext::StepUp(*pattern, options.steps)
                                               : numtext::StepDown(*pattern, options.steps);
                views::PutJsonObject(out, input, std::bit_cast<std::int64_t>(*pattern),
                                     options.addend, options.extended, instruction, options.work,
                                     options.lanes);
            } else {
                views::PutJsonRefusal(out, input, "refused");
            }
            FUZZ_CHECK(out.Flush());
        }
        CheckJson(json, input, pattern, options);
        if (!pattern)
            continue;
        {
            views::Output out(text);
            views::PutTextBlock(out, std::bit_cast<std::int64_t>(*pattern), options.addend,
                                options.extended, instruction, options.work, options.lanes);
            FUZZ_CHECK(out.Flush());
        }
        CheckText(text, *pattern, options);
    }
    return 0;
}
