// quadra-cli's argument parser on any bytes, split into arguments at NUL bytes (no argument
// can hold one), against a plain restatement of the documented rules of every option: the
// same decision (inputs to read, help, version or a usage error, with its exit status) and,
// when the inputs are to be read, the same options. The rules, as --help and the manual page
// give them:
// - options are long and read in order; "--" ends them; any other argument is a TEXT, but -h;
//   an option's value is "--name=value" or the next argument; a flag given a value, an unknown
//   option or a missing value is a usage error (status 2), as soon as it is met;
// - --help and -h, and --version, end the reading with status 0 when they are met;
// - --add reads a 64-bit integer; --format text or json; --next and --prev a count of decimal
//   digits alone (leading zeros allowed) from 1 to 2^53, not both; --as one of f32 f16 bf16
//   e5m2 e4m3 f64, which like --int, --double and --auto sets the mode (the last counts);
//   --op one of the instruction names; --width 8, 16, 32 or 64 in decimal digits alone
//   (leading zeros allowed); --carry-in 0 or 1;
// - once every option is read: --width or --carry-in without --op is a usage error; --compare,
//   --with and --with2 are read as the inputs are, in the final mode; with --fop or --compare
//   and none of --int, --double, --auto and --as, that mode is the laboratory's operands'
//   (a real number, or "$" and hex digits); --fop is one of add sub
//   mul div sqrt fma; --with, --with2 and --rounding need --fop; --rounding is nearest, down,
//   up or zero; sqrt takes no --with, only fma takes --with2, and the others need --with, fma
//   --with2 too.

#include "arguments.h"
#include "fuzz_check.h"

#include "numtext/binary64.h"
#include "numtext/float_formats.h"
#include "numtext/number_format.h"
#include "numtext/pattern_read.h"
#include "numtext/real_read.h"
#include "support/literal_read_int64.h"
#include "views/float_tab.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Outcome { Read, Help, Version, Usage };

// Decimal digits alone, any number of them, for a value up to `largest`: leading zeros do not
// count against the length.
std::optional<std::uint64_t> Decimal(std::string_view text, std::uint64_t largest) {
    if (text.empty() || text.find_first_not_of("0123456789") != text.npos)
        return std::nullopt;
    const std::size_t first = text.find_first_not_of('0');
    if (first == text.npos)
        return 0;
    if (text.size() - first > 19)
        return std::nullopt;
    const std::uint64_t value = std::stoull(std::string(text.substr(first)));
    if (value > largest)
        return std::nullopt;
    return value;
}

template <std::size_t N>
std::optional<std::size_t> IndexOf(const std::string_view (&names)[N], std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return i;
    return std::nullopt;
}

constexpr std::string_view kOps[] = {"add", "adc",  "sub", "sbb", "cmp", "and", "or",
                                     "xor", "test", "neg", "inc", "dec", "shl", "shr",
                                     "sar", "rol",  "ror", "mul", "imul"};
constexpr std::string_view kFormats[] = {"f64", "f32", "f16", "bf16", "e5m2", "e4m3"};
constexpr numtext::FloatFormat kFormatValues[] = {
    numtext::FloatFormat::f64,  numtext::FloatFormat::f32,  numtext::FloatFormat::f16,
    numtext::FloatFormat::bf16, numtext::FloatFormat::e5m2, numtext::FloatFormat::e4m3};
constexpr std::string_view kFloatOps[] = {"add", "sub", "mul", "div", "sqrt", "fma"};
constexpr std::string_view kRoundings[] = {"nearest", "down", "up", "zero"};

// An operand read as the inputs are in the mode.
std::optional<std::uint64_t> Operand(const cli::Options &options, std::string_view text) {
    switch (options.mode) {
    case cli::Mode::Integer:
        if (const auto value = test_support::LiteralReadInt64(text))
            return std::bit_cast<std::uint64_t>(*value);
        return std::nullopt;
    case cli::Mode::Float:
        return numtext::ReadFloat(options.floatFormat, text);
    case cli::Mode::Auto: {
        const numtext::PatternReading reading = numtext::ReadPattern(text);
        if (reading.Accepted())
            return reading.pattern;
        return std::nullopt;
    }
    case cli::Mode::Operand:
        return views::ReadOperand(text).pattern;
    case cli::Mode::Double:
        break;
    }
    const auto bits = numtext::ReadReal(text, numtext::kWindowFormat);
    if (bits && numtext::Binary64::IsNan(*bits))
        return std::nullopt;
    return bits;
}

Outcome Model(const std::vector<std::string_view> &args, cli::Options &options) {
    bool ended = false;
    bool next_seen = false, prev_seen = false, width_or_carry = false;
    std::optional<std::string_view> fop, with, with2, rounding, compare;
    bool modeGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (ended || (arg.substr(0, 2) != "--" && arg != "-h")) {
            options.texts.push_back(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const bool has_value = equals != arg.npos;
        constexpr std::string_view kTaking[] = {
            "--add", "--format", "--next",  "--prev",     "--op",      "--width", "--carry-in",
            "--fop", "--with",   "--with2", "--rounding", "--compare", "--as"};
        constexpr std::string_view kFlags[] = {"--",         "--int",   "--double",  "--auto",
                                               "--extended", "--lanes", "--convert", "--swap-bytes",
                                               "--help",     "-h",      "--version"};
        const bool takes = IndexOf(kTaking, name).has_value();
        if (!takes && !IndexOf(kFlags, name))
            return Outcome::Usage;
        if (has_value && !takes)
            return Outcome::Usage;
        std::optional<std::string_view> value;
        if (has_value)
            value = arg.substr(equals + 1);
        else if (takes && i + 1 < args.size())
            value = args[++i];
        if (name == "--")
            ended = true;
        else if (name == "--int")
            options.mode = cli::Mode::Integer, modeGiven = true;
        else if (name == "--double")
            options.mode = cli::Mode::Double, modeGiven = true;
        else if (name == "--auto")
            options.mode = cli::Mode::Auto, modeGiven = true;
        else if (name == "--extended")
            options.extended = true;
        else if (name == "--lanes")
            options.lanes = true;
        else if (name == "--convert")
            options.convert = true;
        else if (name == "--swap-bytes")
            options.swapBytes = true;
        else if (name == "--help" || name == "-h")
            return Outcome::Help;
        else if (name == "--version")
            return Outcome::Version;
        else if (!value)
            return Outcome::Usage;
        else if (name == "--add") {
            const auto addend = test_support::LiteralReadInt64(*value);
            if (!addend)
                return Outcome::Usage;
            options.addend = *addend;
        } else if (name == "--format") {
            if (*value != "text" && *value != "json")
                return Outcome::Usage;
            options.format = *value == "json" ? cli::Format::Json : cli::Format::Text;
        } else if (name == "--next" || name == "--prev") {
            const auto count = Decimal(*value, std::uint64_t{1} << 53);
            if (!count || *count == 0)
                return Outcome::Usage;
            (name == "--next" ? next_seen : prev_seen) = true;
            if (next_seen && prev_seen)
                return Outcome::Usage;
            options.steps = *count;
            options.stepsUp = name == "--next";
        } else if (name == "--as") {
            const auto format = IndexOf(kFormats, *value);
            if (!format)
                return Outcome::Usage;
            options.mode = cli::Mode::Float, modeGiven = true;
            options.floatFormat = kFormatValues[*format];
        } else if (name == "--op") {
            const auto op = IndexOf(kOps, *value);
            if (!op)
                return Outcome::Usage;
            options.instruction = views::Instruction{static_cast<machine::Op>(*op), 64, false};
        } else if (name == "--width") {
            const auto width = Decimal(*value, 64);
            if (!width || (*width != 8 && *width != 16 && *width != 32 && *width != 64))
                return Outcome::Usage;
            options.width = static_cast<unsigned>(*width);
            width_or_carry = true;
        } else if (name == "--carry-in") {
            if (*value != "0" && *value != "1")
                return Outcome::Usage;
            options.carryIn = *value == "1";
            width_or_carry = true;
        } else {
            (name == "--fop"        ? fop
             : name == "--with"     ? with
             : name == "--with2"    ? with2
             : name == "--rounding" ? rounding
                                    : compare) = value;
        }
    }
    if (options.instruction) {
        options.instruction->width = options.width;
        options.instruction->carryIn = options.carryIn;
    } else if (width_or_carry) {
        return Outcome::Usage;
    }
    if ((fop || compare) && !modeGiven)
        options.mode = cli::Mode::Operand;
    views::FloatWork &work = options.work;
    if (compare) {
        const auto bits = Operand(options, *compare);
        if (!bits)
            return Outcome::Usage;
        work.compare = true;
        work.compared = *bits;
    }
    if (!fop)
        return with || with2 || rounding ? Outcome::Usage : Outcome::Read;
    const auto op = IndexOf(kFloatOps, *fop);
    if (!op)
        return Outcome::Usage;
    work.operate = true;
    work.op = static_cast<machine::FloatOp>(*op);
    if (rounding) {
        const auto mode = IndexOf(kRoundings, *rounding);
        if (!mode)
            return Outcome::Usage;
        work.rounding = static_cast<machine::Rounding>(*mode);
    }
    const bool sqrt = *fop == "sqrt", fma = *fop == "fma";
    if ((sqrt && with) || (!fma && with2) || (!sqrt && !with) || (fma && !with2))
        return Outcome::Usage;
    if (with) {
        const auto bits = Operand(options, *with);
        if (!bits)
            return Outcome::Usage;
        work.b = *bits;
    }
    if (with2) {
        const auto bits = Operand(options, *with2);
        if (!bits)
            return Outcome::Usage;
        work.c = *bits;
    }
    return Outcome::Read;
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

    cli::Options options, expected;
    const std::optional<cli::Exit> exit = cli::ParseArguments(args, options);
    const Outcome outcome = Model(args, expected);
    if (exit) {
        FUZZ_CHECK(outcome != Outcome::Read);
        FUZZ_CHECK(exit->status == (outcome == Outcome::Usage ? 2 : 0));
        if (outcome == Outcome::Usage) {
            FUZZ_CHECK(exit->text.starts_with("quadra-cli: "));
            FUZZ_CHECK(exit->text.find("\nUsage: quadra-cli ") != std::string::npos);
        } else {
            FUZZ_CHECK(
                exit->text.starts_with(outcome == Outcome::Help ? "Usage: " : "quadra-cli "));
        }
        return 0;
    }
    FUZZ_CHECK(outcome == Outcome::Read);
    FUZZ_CHECK(options.mode == expected.mode && options.format == expected.format);
    FUZZ_CHECK(options.mode != cli::Mode::Float || options.floatFormat == expected.floatFormat);
    FUZZ_CHECK(options.addend == expected.addend);
    FUZZ_CHECK(options.extended == expected.extended && options.swapBytes == expected.swapBytes);
    FUZZ_CHECK(options.lanes == expected.lanes && options.convert == expected.convert);
    FUZZ_CHECK(options.steps == expected.steps);
    FUZZ_CHECK(options.steps == 0 || options.stepsUp == expected.stepsUp);
    FUZZ_CHECK(options.instruction.has_value() == expected.instruction.has_value());
    if (options.instruction) {
        FUZZ_CHECK(options.instruction->op == expected.instruction->op);
        FUZZ_CHECK(options.instruction->width == expected.instruction->width);
        FUZZ_CHECK(options.instruction->carryIn == expected.instruction->carryIn);
    }
    const views::FloatWork &work = options.work, &model = expected.work;
    FUZZ_CHECK(work.operate == model.operate && work.compare == model.compare);
    if (work.operate) {
        FUZZ_CHECK(work.op == model.op && work.rounding == model.rounding);
        FUZZ_CHECK(work.b == model.b && work.c == model.c);
    }
    FUZZ_CHECK(!work.compare || work.compared == model.compared);
    FUZZ_CHECK(options.texts == expected.texts);
    return 0;
}
