#include "arguments.h"

#include "line_reader.h"

#include "machine/float_ops.h"
#include "machine/instructions.h"
#include "numtext/binary64.h"
#include "numtext/int_text.h"
#include "numtext/number_format.h"
#include "numtext/real_read.h"
#include "views/escape.h"

#include <bit>

namespace cli {

namespace {

constexpr std::string_view kUsage =
    "Usage: quadra-cli [--int | --double | --auto] [--add INTEGER] [--format text|json]\n"
    "                  [--extended] [--swap-bytes] [--next N | --prev N] [TEXT ...]\n"
    "                  [--op NAME [--width 8|16|32|64] [--carry-in 0|1]]\n"
    "                  [--fop OP [--with B] [--with2 C] [--rounding MODE]] [--compare B]\n"
    "                  [--as f32|f16|bf16|e5m2|e4m3|f64] [--lanes]\n";

constexpr std::string_view kHelp = R"(
Shows a 64-bit pattern in every representation: the signed integer, the double, the
hex and binary digits, the three binary64 fields, and the flags of adding INTEGER to
it. Each TEXT is one input; with no TEXT, each line of standard input is one input
(its LF or CRLF ending removed, nothing else; an empty line is an input, and refused).

  --int               read signed 64-bit integers (the default); the prefixes $, x
                      or 0x (hex), & (octal) and % (binary) reach every pattern
  --double            read real numbers (1.5, -2E-3, Inf); the decimal mark is ".",
                      and a text holding a space is refused, as is a not-a-number
  --auto              read a pattern in whatever form it was copied: hex ($, 0x,
                      x, or 16 bare digits), binary (0b, %, or 64 bare digits),
                      with " _ ' :" between digit groups and C suffixes (ULL);
                      eight hex bytes in memory order ("9a 99 99 99 99 99 b9
                      3f"); a hex float (0x1.8p-3); a decimal integer from
                      -2^63 to 2^64 - 1; a decimal real, inf or nan, correctly
                      rounded; or a debugger's line "0x7ffe5fa0:<tab>VALUE"
  --as f32|f16|bf16|e5m2|e4m3|f64
                      read real numbers into that binary floating format, binary32,
                      binary16, bfloat16, 8-bit e5m2 or e4m3, or binary64, correctly
                      rounded (ties to even) whatever their length: digits with an
                      optional "." and e exponent, or inf, infinity, nan in any
                      case; its bits go into the low bits of the pattern, the rest
                      zero (the last of --int, --double, --auto and --as counts)
  --add INTEGER       the addend of the flags (default 0)
  --format text|json  a block per input for reading (the default), or one JSON
                      object per line, where a byte outside well-formed UTF-8
                      or of a C1 control character (U+0080 to U+009F, which
                      terminals may obey) is written \u0080 to \u00ff, as no
                      character ever is
  --extended          add the pattern as unsigned and octal integers, and the double
                      as a hex float, its shortest text, the shortest text the
                      double entry reads back to it (none for a not-a-number),
                      and its exact decimal value
  --lanes             add the pattern cut into lanes: 2 f32, 4 f16, 4 bf16, 8 e5m2,
                      8 e4m3 (their shortest texts), and 2, 4 and 8 signed and
                      unsigned integers of 32, 16 and 8 bits; lane 0 holds the
                      lowest bits; in JSON the key lanes lists them lane 0 first,
                      in the text block the highest lane comes first
  --swap-bytes        reverse the eight bytes of each input's pattern before it
                      is shown (for a value taken from the other byte order)
  --next N            show the double N representable values above each input's
  --prev N            or below it (N in decimal digits, from 1 to 2^53; not both
                      options); past the largest finite value comes the infinity,
                      and a not-a-number stays as it is
  --op NAME           also run the x86 instruction NAME (add adc sub sbb cmp and or
                      xor test neg inc dec shl shr sar rol ror mul imul) on the low
                      bits of the pattern (A) and of INTEGER (B), and show its
                      result, its flags CF OF ZF SF PF AF (? undefined, - unchanged)
                      and the conditions it makes true; shifts and rotates take
                      their count from B masked as the processor masks CL, mul and
                      imul give the high half of the product too
  --width 8|16|32|64  the operand width of --op in bits (default 64)
  --carry-in 0|1      the carry that adc and sbb take in (default 0)
  --fop add|sub|mul|div|sqrt|fma
                      apply a binary64 operation to the pattern A (A op B, the
                      root of A, or A x B + C with one rounding) as the processor
                      does it; show the result, the exceptions raised (invalid,
                      divbyzero, overflow, underflow, inexact), the exact result
                      when it has a finite decimal expansion, and the error in
                      ulps, (result - exact) / ulp, to six significant digits
  --with B            the operand B of add, sub, mul, div and fma, and
  --with2 C           the operand C of fma, both read as the inputs are
  --rounding nearest|down|up|zero
                      the rounding mode of --fop (default nearest, ties to even)
  --compare B         compare the pattern A with B (read as the inputs are): the
                      order (less, equal, greater, unordered), the next-up steps
                      from A to B (-0 and +0 one point), their XOR and the
                      highest bit where they differ
  -h, --help          show this help and exit
  --version           show the version and exit
  --                  every later argument is a TEXT

Limits: the integer and double readers take at most 255 bytes. An input longer
than 1 MiB (1048576 bytes) is refused without being held in memory, and its echo
is cut to its first bytes and its length. An input holding a NUL byte is refused.

A refused input is reported on standard error, and the run goes on with the next.
Exit status: 0 when every input was accepted, 1 when any was refused, 2 for a usage
error or when standard input cannot be read or standard output cannot be written.
When the reader of standard output goes away, the run ends as other filters end:
by SIGPIPE on POSIX systems, or with status 2 where SIGPIPE is ignored and on Windows.
)";

static_assert(kLongestLine == std::size_t{1} << 20, "the help states the limit");

// The largest count of --next and --prev: 2^53.
constexpr std::uint64_t kMaxSteps = std::uint64_t{1} << 53;

Exit UsageError(const std::string &problem) {
    return {2, "quadra-cli: " + problem + "\n" + std::string(kUsage) +
                   "Try 'quadra-cli --help' for more information.\n"};
}

std::string Quoted(std::string_view text) {
    return views::QuoteForTerminal(text, kShownInput);
}

// The options that take a value, each given its value (nullopt when the command line ended
// before it); a usage error, or nullopt once the value is taken.
std::optional<Exit> TakeAddend(std::optional<std::string_view> text, Options &options) {
    if (!text)
        return UsageError("--add needs an INTEGER");
    const auto addend = numtext::ReadInt64(*text);
    if (!addend)
        return UsageError("--add: " + Quoted(*text) + " is not a 64-bit integer");
    options.addend = *addend;
    return std::nullopt;
}

std::optional<Exit> TakeFormat(std::optional<std::string_view> text, Options &options) {
    if (!text)
        return UsageError("--format needs text or json");
    if (*text == "text")
        options.format = Format::Text;
    else if (*text == "json")
        options.format = Format::Json;
    else
        return UsageError("--format: " + Quoted(*text) + " is neither text nor json");
    return std::nullopt;
}

// A count is decimal digits and nothing else: no sign, blank or base prefix, which the
// integer syntax would let through.
std::optional<std::uint64_t> ReadCount(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::uint64_t count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        count = count * 10 + static_cast<std::uint64_t>(c - '0');
        if (count > kMaxSteps)
            return std::nullopt;
    }
    return count;
}

std::optional<Exit> TakeFloatFormat(std::optional<std::string_view> text, Options &options) {
    constexpr std::string_view names[] = {"f64", "f32", "f16", "bf16", "e5m2", "e4m3"};
    constexpr numtext::FloatFormat formats[] = {
        numtext::FloatFormat::f64,  numtext::FloatFormat::f32,  numtext::FloatFormat::f16,
        numtext::FloatFormat::bf16, numtext::FloatFormat::e5m2, numtext::FloatFormat::e4m3};
    if (!text)
        return UsageError("--as needs a FORMAT: f32, f16, bf16, e5m2, e4m3 or f64");
    for (std::size_t i = 0; i < std::size(names); ++i)
        if (*text == names[i]) {
            options.mode = Mode::Float;
            options.float_format = formats[i];
            return std::nullopt;
        }
    return UsageError("--as: " + Quoted(*text) + " is not f32, f16, bf16, e5m2, e4m3 or f64");
}

std::optional<Exit> TakeSteps(std::string_view name, std::optional<std::string_view> text,
                              Options &options) {
    const std::string option(name);
    if (!text)
        return UsageError(option + " needs a count N");
    const auto count = ReadCount(*text);
    if (!count || *count == 0)
        return UsageError(option + ": " + Quoted(*text) + " is not a count from 1 to 2^53");
    const bool up = name == "--next";
    if (options.steps != 0 && options.steps_up != up)
        return UsageError("--next and --prev cannot be given together");
    options.steps = *count;
    options.steps_up = up;
    return std::nullopt;
}

std::optional<Exit> TakeOp(std::optional<std::string_view> text, Options &options) {
    if (!text)
        return UsageError("--op needs an instruction NAME");
    const std::optional<machine::Op> op = machine::OpNamed(*text);
    if (!op)
        return UsageError("--op: " + Quoted(*text) +
                          " is not one of add adc sub sbb cmp and or xor test neg inc dec shl "
                          "shr sar rol ror mul imul");
    options.instruction = views::Instruction{*op, 64, false};
    return std::nullopt;
}

std::optional<Exit> TakeWidth(std::optional<std::string_view> text, Options &options) {
    if (!text)
        return UsageError("--width needs 8, 16, 32 or 64");
    const auto width = numtext::ReadInt64(*text);
    if (!width || *width < 0 || !machine::IsWidth(static_cast<unsigned>(*width)) ||
        text->find_first_not_of("0123456789") != std::string_view::npos)
        return UsageError("--width: " + Quoted(*text) + " is not 8, 16, 32 or 64");
    options.width = static_cast<unsigned>(*width);
    options.width_or_carry_given = true;
    return std::nullopt;
}

std::optional<Exit> TakeCarryIn(std::optional<std::string_view> text, Options &options) {
    if (!text)
        return UsageError("--carry-in needs 0 or 1");
    if (*text != "0" && *text != "1")
        return UsageError("--carry-in: " + Quoted(*text) + " is neither 0 nor 1");
    options.carry_in = *text == "1";
    options.width_or_carry_given = true;
    return std::nullopt;
}

std::optional<Exit> TakeText(std::string_view name, std::optional<std::string_view> text,
                             const char *what, std::optional<std::string_view> &into) {
    if (!text)
        return UsageError(std::string(name) + " needs " + what);
    into = text;
    return std::nullopt;
}

// An operand of --with, --with2 or --compare, read as the inputs are.
std::optional<Exit> TakeOperand(std::string_view name, std::string_view text, Mode mode,
                                numtext::FloatFormat float_format, std::uint64_t &bits) {
    if (mode == Mode::Integer) {
        if (const auto value = numtext::ReadInt64(text)) {
            bits = std::bit_cast<std::uint64_t>(*value);
            return std::nullopt;
        }
        return UsageError(std::string(name) + ": " + Quoted(text) + " is not a 64-bit integer");
    }
    if (mode == Mode::Float) {
        if (const auto read = numtext::ReadFloat(float_format, text)) {
            bits = *read;
            return std::nullopt;
        }
        return UsageError(std::string(name) + ": " + Quoted(text) +
                          " is not a decimal number, inf or nan");
    }
    if (mode == Mode::Auto) {
        const numtext::PatternReading pattern = numtext::ReadPattern(text);
        if (pattern.Accepted()) {
            bits = pattern.pattern;
            return std::nullopt;
        }
        return UsageError(std::string(name) + ": " + Quoted(text) + ": " +
                          PatternRefusalMessage(pattern.refusal));
    }
    const auto read = numtext::ReadReal(text, numtext::kWindowFormat);
    if (read && !numtext::Binary64::IsNan(*read)) {
        bits = *read;
        return std::nullopt;
    }
    return UsageError(
        std::string(name) + ": " + Quoted(text) +
        (read ? " reads as a not-a-number, which is refused" : " is not a real number"));
}

// The operation and comparison asked for, checked against one another once all options
// are known (--double may follow --with).
std::optional<Exit> TakeFloatWork(Options &options) {
    views::FloatWork &work = options.work;
    if (options.compare) {
        work.compare = true;
        if (auto exit = TakeOperand("--compare", *options.compare, options.mode,
                                    options.float_format, work.compared))
            return exit;
    }
    if (!options.fop) {
        if (options.with || options.with2 || options.rounding)
            return UsageError(std::string(options.with    ? "--with"
                                          : options.with2 ? "--with2"
                                                          : "--rounding") +
                              " needs --fop");
        return std::nullopt;
    }
    const auto op = machine::FloatOpNamed(*options.fop);
    if (!op)
        return UsageError("--fop: " + Quoted(*options.fop) +
                          " is not add, sub, mul, div, sqrt or fma");
    work.operate = true;
    work.op = *op;
    if (options.rounding) {
        const auto rounding = machine::RoundingNamed(*options.rounding);
        if (!rounding)
            return UsageError("--rounding: " + Quoted(*options.rounding) +
                              " is not nearest, down, up or zero");
        work.rounding = *rounding;
    }
    const std::string name(*options.fop);
    const int operands = machine::OperandCount(*op);
    if (operands == 1 && options.with)
        return UsageError("--fop sqrt takes no --with");
    if (operands < 3 && options.with2)
        return UsageError("--with2 is only for --fop fma");
    if (operands >= 2 && !options.with)
        return UsageError("--fop " + name + " needs --with B");
    if (operands >= 3 && !options.with2)
        return UsageError("--fop fma needs --with2 C");
    if (options.with)
        if (auto exit =
                TakeOperand("--with", *options.with, options.mode, options.float_format, work.b))
            return exit;
    if (options.with2)
        if (auto exit =
                TakeOperand("--with2", *options.with2, options.mode, options.float_format, work.c))
            return exit;
    return std::nullopt;
}

} // namespace

const char *PatternRefusalMessage(numtext::PatternRefusal refusal) {
    using numtext::PatternRefusal;
    switch (refusal) {
    case PatternRefusal::None:
        break;
    case PatternRefusal::Empty:
        return "empty";
    case PatternRefusal::SeveralLines:
        return "more than one line";
    case PatternRefusal::MemoryLine:
        return "not a memory line: an address, a colon, a blank and one value";
    case PatternRefusal::SignedPattern:
        return "a sign before hex or binary digits";
    case PatternRefusal::NoDigits:
        return "no digits after the prefix";
    case PatternRefusal::Separator:
        return "a separator that does not stand between two digits";
    case PatternRefusal::HexDigit:
        return "not a hex digit";
    case PatternRefusal::BinaryDigit:
        return "not a binary digit";
    case PatternRefusal::TooWide:
        return "more than 64 bits";
    case PatternRefusal::BareHexLength:
        return "hex digits without a prefix must be sixteen";
    case PatternRefusal::IntegerRange:
        return "an integer outside -2^63 to 2^64 - 1";
    case PatternRefusal::HexFloat:
        return "not a hex float (0x1.8p-3)";
    case PatternRefusal::Real:
        return "not a real number";
    case PatternRefusal::Unknown:
        return "neither a pattern nor a number";
    }
    return "";
}

std::optional<Exit> ParseArguments(std::span<const std::string_view> args, Options &options) {
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Options are long, so "-1" and "-inf" are inputs; only "-h" is taken, as no
        // reader accepts it anyway.
        if (options_ended || (!arg.starts_with("--") && arg != "-h")) {
            options.texts.push_back(arg);
            continue;
        }

        // The option's name, and its value as "--name=value" or the next argument.
        std::string_view name = arg;
        std::optional<std::string_view> value;
        if (const auto equals = arg.find('='); equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        const auto take_value = [&]() -> std::optional<std::string_view> {
            if (value)
                return value;
            if (i + 1 < args.size())
                return args[++i];
            return std::nullopt;
        };
        const bool takes_value = name == "--add" || name == "--format" || name == "--next" ||
                                 name == "--prev" || name == "--op" || name == "--width" ||
                                 name == "--carry-in" || name == "--fop" || name == "--with" ||
                                 name == "--with2" || name == "--rounding" || name == "--compare" ||
                                 name == "--as";
        if (value && !takes_value)
            return UsageError("option " + Quoted(name) + " takes no value");

        // The option itself.
        std::optional<Exit> exit;
        if (name == "--")
            options_ended = true;
        else if (name == "--int")
            options.mode = Mode::Integer;
        else if (name == "--double")
            options.mode = Mode::Double;
        else if (name == "--auto")
            options.mode = Mode::Auto;
        else if (name == "--extended")
            options.extended = true;
        else if (name == "--lanes")
            options.lanes = true;
        else if (name == "--as")
            exit = TakeFloatFormat(take_value(), options);
        else if (name == "--swap-bytes")
            options.swap_bytes = true;
        else if (name == "--add")
            exit = TakeAddend(take_value(), options);
        else if (name == "--format")
            exit = TakeFormat(take_value(), options);
        else if (name == "--next" || name == "--prev")
            exit = TakeSteps(name, take_value(), options);
        else if (name == "--op")
            exit = TakeOp(take_value(), options);
        else if (name == "--width")
            exit = TakeWidth(take_value(), options);
        else if (name == "--carry-in")
            exit = TakeCarryIn(take_value(), options);
        else if (name == "--fop")
            exit = TakeText(name, take_value(), "an operation", options.fop);
        else if (name == "--with")
            exit = TakeText(name, take_value(), "an operand B", options.with);
        else if (name == "--with2")
            exit = TakeText(name, take_value(), "an operand C", options.with2);
        else if (name == "--rounding")
            exit = TakeText(name, take_value(), "a rounding mode", options.rounding);
        else if (name == "--compare")
            exit = TakeText(name, take_value(), "a value B", options.compare);
        else if (name == "--help" || name == "-h")
            return Exit{0, std::string(kUsage) + std::string(kHelp)};
        else if (name == "--version")
            return Exit{0, "quadra-cli " QUADRA_VERSION "\n"};
        else
            return UsageError("unknown option " + Quoted(name));
        if (exit)
            return exit;
    }
    if (options.instruction) {
        options.instruction->width = options.width;
        options.instruction->carry_in = options.carry_in;
    } else if (options.width_or_carry_given) {
        return UsageError("--width and --carry-in need --op");
    }
    return TakeFloatWork(options);
}

} // namespace cli
