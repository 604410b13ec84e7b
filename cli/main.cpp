// quadra-cli: every representation of a 64-bit pattern, for terminals and scripts.

#include "escape.h"
#include "line_reader.h"
#include "output.h"
#include "platform.h"
#include "render.h"

#include "numtext/binary64.h"
#include "numtext/float_ops.h"
#include "numtext/int_text.h"
#include "numtext/neighbours.h"
#include "numtext/number_format.h"
#include "numtext/pattern_read.h"
#include "numtext/real_read.h"
#include "views/instructions.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kUsage =
    "Usage: quadra-cli [--int | --double | --auto] [--add INTEGER] [--format text|json]\n"
    "                  [--extended] [--swap-bytes] [--next N | --prev N] [TEXT ...]\n"
    "                  [--op NAME [--width 8|16|32|64] [--carry-in 0|1]]\n"
    "                  [--fop OP [--with B] [--with2 C] [--rounding MODE]] [--compare B]\n";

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
  --add INTEGER       the addend of the flags (default 0)
  --format text|json  a block per input for reading (the default), or one JSON
                      object per line, where a byte outside well-formed UTF-8
                      or of a C1 control character (U+0080 to U+009F, which
                      terminals may obey) is written \u0080 to \u00ff, as no
                      character ever is
  --extended          add the pattern as unsigned and octal integers, and the double
                      as a hex float, its shortest text, the shortest text the
                      double entry reads back to it (none for most not-a-numbers),
                      and its exact decimal value
  --swap-bytes        reverse the eight bytes of each input's pattern before it
                      is shown (for a value taken from the other byte order)
  --next N            show the double N representable values above each input's
  --prev N            or below it (N from 1 to 2^53); past the largest finite
                      value comes the infinity, and a not-a-number stays as it is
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

A refused input is reported on standard error, and the run goes on with the next.
Exit status: 0 when every input was accepted, 1 when any was refused, 2 for a usage
error or when standard input cannot be read or standard output cannot be written.
)";

// How much of a refused input a message shows: enough to recognise it, no screenfuls.
constexpr std::size_t kShownInput = 64;

// The double entry's format: decimal mark ".", group mark a space.
constexpr numtext::NumberFormat kWindowFormat{};

// The largest count of --next and --prev: 2^53.
constexpr std::int64_t kMaxSteps = std::int64_t{1} << 53;

enum class Mode { Integer, Double, Auto };

// Why --auto refuses a text.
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
enum class Format { Text, Json };

struct Options {
    Mode mode = Mode::Integer;
    Format format = Format::Text;
    std::int64_t addend = 0;
    bool extended = false;
    bool swap_bytes = false;
    std::uint64_t steps = 0; // --next or --prev N; the later of the two counts
    bool steps_up = true;
    std::optional<cli::Instruction> instruction; // --op, with --width and --carry-in
    unsigned width = 64;
    bool carry_in = false;
    bool width_or_carry_given = false;
    // The floating-point options as given; read once every option is known.
    std::optional<std::string_view> fop, with, with2, rounding, compare;
    cli::FloatWork work;
    std::vector<std::string_view> texts;
};

void WriteError(const std::string &message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
}

int UsageError(const std::string &problem) {
    WriteError("quadra-cli: " + problem + "\n" + std::string(kUsage) +
               "Try 'quadra-cli --help' for more information.\n");
    return 2;
}

int PrintAndExit(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        WriteError(std::string("quadra-cli: cannot write output: ") + std::strerror(errno) + "\n");
        return 2;
    }
    return 0;
}

// The options that take a value, each given its value (nullopt when the command line ended
// before it); a usage error's status, or nullopt once the value is taken.
std::optional<int> TakeAddend(std::optional<std::string_view> text, Options &options) {
    if (!text)
        return UsageError("--add needs an INTEGER");
    const auto addend = numtext::ReadInt64(*text);
    if (!addend)
        return UsageError("--add: " + cli::QuoteForTerminal(*text, kShownInput) +
                          " is not a 64-bit integer");
    options.addend = *addend;
    return std::nullopt;
}

std::optional<int> TakeFormat(std::optional<std::string_view> text, Options &options) {
    if (!text)
        return UsageError("--format needs text or json");
    if (*text == "text")
        options.format = Format::Text;
    else if (*text == "json")
        options.format = Format::Json;
    else
        return UsageError("--format: " + cli::QuoteForTerminal(*text, kShownInput) +
                          " is neither text nor json");
    return std::nullopt;
}

std::optional<int> TakeSteps(std::string_view name, std::optional<std::string_view> text,
                             Options &options) {
    const std::string option(name);
    if (!text)
        return UsageError(option + " needs a count N");
    const auto count = numtext::ReadInt64(*text);
    if (!count || *count < 1 || *count > kMaxSteps)
        return UsageError(option + ": " + cli::QuoteForTerminal(*text, kShownInput) +
                          " is not a count from 1 to 2^53");
    options.steps = static_cast<std::uint64_t>(*count);
    options.steps_up = name == "--next";
    return std::nullopt;
}

std::optional<int> TakeOp(std::optional<std::string_view> text, Options &options) {
    if (!text)
        return UsageError("--op needs an instruction NAME");
    const std::optional<views::Op> op = views::OpNamed(*text);
    if (!op)
        return UsageError("--op: " + cli::QuoteForTerminal(*text, kShownInput) +
                          " is not one of add adc sub sbb cmp and or xor test neg inc dec shl "
                          "shr sar rol ror mul imul");
    options.instruction = cli::Instruction{*op, 64, false};
    return std::nullopt;
}

std::optional<int> TakeWidth(std::optional<std::string_view> text, Options &options) {
    if (!text)
        return UsageError("--width needs 8, 16, 32 or 64");
    const auto width = numtext::ReadInt64(*text);
    if (!width || *width < 0 || !views::IsWidth(static_cast<unsigned>(*width)) ||
        text->find_first_not_of("0123456789") != std::string_view::npos)
        return UsageError("--width: " + cli::QuoteForTerminal(*text, kShownInput) +
                          " is not 8, 16, 32 or 64");
    options.width = static_cast<unsigned>(*width);
    options.width_or_carry_given = true;
    return std::nullopt;
}

std::optional<int> TakeCarryIn(std::optional<std::string_view> text, Options &options) {
    if (!text)
        return UsageError("--carry-in needs 0 or 1");
    if (*text != "0" && *text != "1")
        return UsageError("--carry-in: " + cli::QuoteForTerminal(*text, kShownInput) +
                          " is neither 0 nor 1");
    options.carry_in = *text == "1";
    options.width_or_carry_given = true;
    return std::nullopt;
}

std::optional<int> TakeText(std::string_view name, std::optional<std::string_view> text,
                            const char *what, std::optional<std::string_view> &into) {
    if (!text)
        return UsageError(std::string(name) + " needs " + what);
    into = text;
    return std::nullopt;
}

// An operand of --with, --with2 or --compare, read as the inputs are.
std::optional<int> TakeOperand(std::string_view name, std::string_view text, Mode mode,
                               std::uint64_t &bits) {
    if (mode == Mode::Integer) {
        if (const auto value = numtext::ReadInt64(text)) {
            bits = std::bit_cast<std::uint64_t>(*value);
            return std::nullopt;
        }
        return UsageError(std::string(name) + ": " + cli::QuoteForTerminal(text, kShownInput) +
                          " is not a 64-bit integer");
    }
    if (mode == Mode::Auto) {
        const numtext::PatternReading pattern = numtext::ReadPattern(text);
        if (pattern.Accepted()) {
            bits = pattern.pattern;
            return std::nullopt;
        }
        return UsageError(std::string(name) + ": " + cli::QuoteForTerminal(text, kShownInput) +
                          ": " + PatternRefusalMessage(pattern.refusal));
    }
    const auto read = numtext::ReadReal(text, kWindowFormat);
    if (read && !numtext::Binary64::IsNan(*read)) {
        bits = *read;
        return std::nullopt;
    }
    return UsageError(
        std::string(name) + ": " + cli::QuoteForTerminal(text, kShownInput) +
        (read ? " reads as a not-a-number, which is refused" : " is not a real number"));
}

// The operation and comparison asked for, checked against one another once all options
// are known (--double may follow --with).
std::optional<int> TakeFloatWork(Options &options) {
    cli::FloatWork &work = options.work;
    if (options.compare) {
        work.compare = true;
        if (auto status = TakeOperand("--compare", *options.compare, options.mode, work.compared))
            return status;
    }
    if (!options.fop) {
        if (options.with || options.with2 || options.rounding)
            return UsageError(std::string(options.with    ? "--with"
                                          : options.with2 ? "--with2"
                                                          : "--rounding") +
                              " needs --fop");
        return std::nullopt;
    }
    const auto op = numtext::FloatOpNamed(*options.fop);
    if (!op)
        return UsageError("--fop: " + cli::QuoteForTerminal(*options.fop, kShownInput) +
                          " is not add, sub, mul, div, sqrt or fma");
    work.operate = true;
    work.op = *op;
    if (options.rounding) {
        const auto rounding = numtext::RoundingNamed(*options.rounding);
        if (!rounding)
            return UsageError(
                "--rounding: " + cli::QuoteForTerminal(*options.rounding, kShownInput) +
                " is not nearest, down, up or zero");
        work.rounding = *rounding;
    }
    const std::string name(*options.fop);
    const int operands = numtext::OperandCount(*op);
    if (operands == 1 && options.with)
        return UsageError("--fop sqrt takes no --with");
    if (operands < 3 && options.with2)
        return UsageError("--with2 is only for --fop fma");
    if (operands >= 2 && !options.with)
        return UsageError("--fop " + name + " needs --with B");
    if (operands >= 3 && !options.with2)
        return UsageError("--fop fma needs --with2 C");
    if (options.with)
        if (auto status = TakeOperand("--with", *options.with, options.mode, work.b))
            return status;
    if (options.with2)
        if (auto status = TakeOperand("--with2", *options.with2, options.mode, work.c))
            return status;
    return std::nullopt;
}

// Reads the arguments into options. Returns an exit status when the run ends here (help,
// version, usage error), nothing when the inputs are to be read.
std::optional<int> ParseArguments(int argc, char **argv, Options &options) {
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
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
            if (i + 1 < argc)
                return std::string_view(argv[++i]);
            return std::nullopt;
        };
        const bool takes_value = name == "--add" || name == "--format" || name == "--next" ||
                                 name == "--prev" || name == "--op" || name == "--width" ||
                                 name == "--carry-in" || name == "--fop" || name == "--with" ||
                                 name == "--with2" || name == "--rounding" || name == "--compare";
        if (value && !takes_value)
            return UsageError("option " + cli::QuoteForTerminal(name, kShownInput) +
                              " takes no value");

        // The option itself.
        std::optional<int> status;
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
        else if (name == "--swap-bytes")
            options.swap_bytes = true;
        else if (name == "--add")
            status = TakeAddend(take_value(), options);
        else if (name == "--format")
            status = TakeFormat(take_value(), options);
        else if (name == "--next" || name == "--prev")
            status = TakeSteps(name, take_value(), options);
        else if (name == "--op")
            status = TakeOp(take_value(), options);
        else if (name == "--width")
            status = TakeWidth(take_value(), options);
        else if (name == "--carry-in")
            status = TakeCarryIn(take_value(), options);
        else if (name == "--fop")
            status = TakeText(name, take_value(), "an operation", options.fop);
        else if (name == "--with")
            status = TakeText(name, take_value(), "an operand B", options.with);
        else if (name == "--with2")
            status = TakeText(name, take_value(), "an operand C", options.with2);
        else if (name == "--rounding")
            status = TakeText(name, take_value(), "a rounding mode", options.rounding);
        else if (name == "--compare")
            status = TakeText(name, take_value(), "a value B", options.compare);
        else if (name == "--help" || name == "-h")
            return PrintAndExit(std::string(kUsage) + std::string(kHelp));
        else if (name == "--version")
            return PrintAndExit("quadra-cli " QUADRA_VERSION "\n");
        else
            return UsageError("unknown option " + cli::QuoteForTerminal(name, kShownInput));
        if (status)
            return status;
    }
    if (options.instruction) {
        options.instruction->width = options.width;
        options.instruction->carry_in = options.carry_in;
    } else if (options.width_or_carry_given) {
        return UsageError("--width and --carry-in need --op");
    }
    return TakeFloatWork(options);
}

// Turns inputs into output, one at a time, and remembers whether any was refused.
class Session {
  public:
    explicit Session(const Options &options)
        : options_(options), out_(stdout), interactive_(cli::IsTerminal(cli::kStdoutFd)) {}

    // line is the input's line number on standard input, 0 for an argument. False once the
    // output cannot be written.
    bool Process(std::string_view input, std::uint64_t line) {
        std::int64_t value = 0;
        if (const char *problem = Read(input, value)) {
            Refuse(input, line, problem);
            return !out_.Failed();
        }
        value = Adjusted(value);
        if (options_.format == Format::Json) {
            cli::PutJsonObject(out_, input, value, options_.addend, options_.extended,
                               Instruction(), options_.work);
        } else {
            if (blocks_++ != 0)
                out_.Put('\n');
            cli::PutTextBlock(out_, value, options_.addend, options_.extended, Instruction(),
                              options_.work);
        }
        if (interactive_)
            out_.Flush();
        return !out_.Failed();
    }

    bool Finish() { return out_.Flush(); }
    void Flush() { out_.Flush(); }
    bool AnyRefused() const { return refused_; }
    int OutputError() const { return out_.Error(); }

  private:
    const cli::Instruction *Instruction() const {
        return options_.instruction ? &*options_.instruction : nullptr;
    }

    // The pattern shown for an input: its bytes reversed, then its steps taken.
    std::int64_t Adjusted(std::int64_t value) const {
        auto bits = std::bit_cast<std::uint64_t>(value);
        if (options_.swap_bytes)
            bits = numtext::ReversedBytes(bits);
        if (options_.steps != 0)
            bits = options_.steps_up ? numtext::StepUp(bits, options_.steps)
                                     : numtext::StepDown(bits, options_.steps);
        return std::bit_cast<std::int64_t>(bits);
    }

    // Reads input as the window's entry of the mode does; returns why it is refused, or
    // nullptr with value set.
    const char *Read(std::string_view input, std::int64_t &value) const {
        if (options_.mode == Mode::Integer) {
            const auto read = numtext::ReadInt64(input);
            if (!read)
                return "not a 64-bit integer";
            value = *read;
            return nullptr;
        }
        if (options_.mode == Mode::Auto) {
            const numtext::PatternReading read = numtext::ReadPattern(input);
            if (!read.Accepted())
                return PatternRefusalMessage(read.refusal);
            value = std::bit_cast<std::int64_t>(read.pattern);
            return nullptr;
        }
        const auto bits = numtext::ReadReal(input, kWindowFormat);
        if (!bits)
            return "not a real number";
        if (numtext::Binary64::IsNan(*bits))
            return "reads as a not-a-number, which is refused";
        value = std::bit_cast<std::int64_t>(*bits);
        return nullptr;
    }

    void Refuse(std::string_view input, std::uint64_t line, const char *problem) {
        refused_ = true;
        if (options_.format == Format::Json)
            cli::PutJsonRefusal(out_, input, problem);
        // What came before goes out first, so that output and messages sent to one file
        // stay in input order.
        out_.Flush();
        std::string message = "quadra-cli: ";
        if (line != 0)
            message += "line " + std::to_string(line) + ": ";
        message += cli::QuoteForTerminal(input, kShownInput);
        if (input.size() > kShownInput)
            message += " (" + std::to_string(input.size()) + " bytes)";
        message += ": ";
        message += problem;
        message += '\n';
        WriteError(message);
    }

    const Options &options_;
    cli::Output out_;
    bool interactive_;
    bool refused_ = false;
    std::uint64_t blocks_ = 0;
};

int OutputFailed(int error) {
    WriteError(std::string("quadra-cli: cannot write output: ") + std::strerror(error) + "\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    cli::UseBinaryStandardStreams();
    Options options;
    if (const auto status = ParseArguments(argc, argv, options))
        return *status;

    Session session(options);
    if (!options.texts.empty()) {
        for (const std::string_view text : options.texts)
            if (!session.Process(text, 0))
                return OutputFailed(session.OutputError());
    } else {
        cli::WidenPipe(cli::kStdoutFd);
        cli::LineReader reader(cli::kStdinFd);
        // A peer that writes a line and waits for its answer gets it before the program waits
        // for more input; output that follows input already read stays in large blocks.
        reader.BeforeRead([&session] { session.Flush(); });
        std::string_view line;
        std::uint64_t number = 0;
        for (;;) {
            const auto status = reader.Next(line);
            if (status == cli::LineReader::Status::End)
                break;
            if (status == cli::LineReader::Status::Error) {
                const int error = errno;
                session.Finish();
                WriteError(std::string("quadra-cli: cannot read standard input: ") +
                           std::strerror(error) + "\n");
                return 2;
            }
            if (!session.Process(line, ++number))
                return OutputFailed(session.OutputError());
        }
    }
    if (!session.Finish())
        return OutputFailed(session.OutputError());
    return session.AnyRefused() ? 1 : 0;
}
