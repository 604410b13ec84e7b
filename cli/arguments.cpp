/*
 * Turns the command line into Options, or into an Exit holding a status and a text when the run
 * must end at once. ParseArguments walks the arguments from left to right, looks each option up in
 * one constexpr table and calls the handler in its row, which writes through OptionParse; a
 * handler returns an Exit to stop the walk and nullopt to go on. What depends on other options is
 * kept aside and settled after the last argument, so their order does not matter there. HelpText
 * prints the same table, and static assertions tie the table to the usage text and to the
 * instruction names. The texts kept for the floating operations are views, so the arguments must
 * outlive the parsing.
 */
#include "arguments.h"

#include "line_reader.h"
#include "options.h"

#include "machine/float_ops.h"
#include "machine/instructions.h"
#include "numtext/binary64.h"
#include "numtext/int_text.h"
#include "numtext/number_format.h"
#include "numtext/real_read.h"
#include "views/escape.h"
#include "views/float_tab.h"
#include "views/paste.h"

#include <array>
#include <bit>

namespace cli {

// One run of ParseArguments: the options being filled, and whether "--" has ended them.
struct OptionParse {
    // A reference to the caller's Options: handlers fill it as they go, so after a refusal it
    // holds whatever was taken before.
    Options &options;
    bool optionsEnded = false;
};

namespace {

// InUsage searches this text when compiling: an option that shapes the output must stand here,
// followed by a blank or a closing bracket, or the build fails.
constexpr std::string_view kUsage =
    "Usage: quadra-cli [--int | --double | --auto] [--add INTEGER] [--format text|json]\n"
    "                  [--extended] [--swap-bytes] [--next N | --prev N] [TEXT ...]\n"
    "                  [--op NAME [--width 8|16|32|64] [--carry-in 0|1]]\n"
    "                  [--fop OP [--with B] [--with2 C] [--rounding MODE]] [--compare B]\n"
    "                  [--as f32|f16|bf16|e5m2|e4m3|f64] [--lanes] [--convert]\n";

constexpr std::string_view kAbout = R"(
Shows a 64-bit pattern in every representation: the signed integer, the double, the
hex and binary digits, the three binary64 fields, and the flags of adding INTEGER to
it. Each TEXT is one input; with no TEXT, each line of standard input is one input
(its LF or CRLF ending removed, nothing else; an empty line is an input, and refused).

)";

constexpr std::string_view kLimits = R"(
Limits: the integer and double readers take at most 255 bytes. An input longer
than 1 MiB (1048576 bytes) is refused without being held in memory, and its echo
is cut to its first bytes and its length. An input holding a NUL byte is refused.

A refused input is reported on standard error, and the run goes on with the next.
Exit status: 0 when every input was accepted, 1 when any was refused, 2 for a usage
error or when standard input cannot be read or standard output cannot be written.
When the reader of standard output goes away, the run ends as other filters end:
by SIGPIPE on POSIX systems, or with status 2 where SIGPIPE is ignored and on Windows.
)";

// kLimits spells the size out as 1048576, which is 2^20, so a change of kLongestLine stops the
// build until the help is changed with it.
static_assert(kLongestLine == std::size_t{1} << 20, "the help states the limit");

// Where an option's help text starts: "  --format text|json  a block per input".
constexpr std::size_t kHelpColumn = 22;

// The largest count of --next and --prev: 2^53.
constexpr std::uint64_t kMaxSteps = std::uint64_t{1} << 53;

// Every refusal of an argument ends here, and so has status 2 and repeats the usage.
Exit UsageError(const std::string &problem) {
    return {2, "quadra-cli: " + problem + "\n" + std::string(kUsage) +
                   "Try 'quadra-cli --help' for more information.\n"};
}

// Arguments that no table has recognised are echoed through here, so that they reach the message
// quoted and limited by kShownInput.
std::string Quoted(std::string_view text) {
    return views::QuoteForTerminal(text, kShownInput);
}

// "--width: '7' is not 8, 16, 32 or 64".
Exit Refused(const OptionSpec &option, std::string_view value, std::string_view why) {
    return UsageError(std::string(option.name) + ": " + Quoted(value) + " " + std::string(why));
}

// The readers of the values that are numbers. Each takes the value's whole text and refuses
// what it does not take.

std::optional<std::int64_t> ReadAddend(std::string_view text) {
    return numtext::ReadInt64(text);
}

// A number of an option (a count, a width) is decimal digits and nothing else: no sign, blank
// or base prefix, which the integer syntax would let through. Leading zeros are allowed, any
// number of them; the whole text is read, and a value above the largest is refused before it
// is narrowed to anything.
std::optional<std::uint64_t> ReadDecimal(std::string_view text, std::uint64_t largest) {
    // Without this an empty text, as from "--width=", would pass through the loop and come out as
    // 0.
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests value * 10 + digit against the largest without computing it, so nothing can
        // overflow. With 64 as the largest, "64" passes, as 6 is not above (64 - 4) / 10 = 6,
        // while "65" is refused, as 6 is above (64 - 5) / 10 = 5. The largest must be at least 9,
        // or the subtraction would wrap; the callers pass 64 and 2^53.
        if (value > (largest - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<std::uint64_t> ReadCount(std::string_view text) {
    const auto count = ReadDecimal(text, kMaxSteps);
    // Zero is refused because a step count of 0 in Options stands for neither --next nor --prev
    // given, which TakeSteps relies on.
    if (!count || *count == 0)
        return std::nullopt;
    return count;
}

std::optional<unsigned> ReadWidth(std::string_view text) {
    // The bound of 64 makes the later narrowing to unsigned harmless; IsWidth then picks the
    // widths that exist. "064" reads as 64, since leading zeros pass.
    const auto width = ReadDecimal(text, 64);
    if (!width || !machine::IsWidth(static_cast<unsigned>(*width)))
        return std::nullopt;
    return static_cast<unsigned>(*width);
}

std::optional<bool> ReadCarryIn(std::string_view text) {
    // Compared as text and not read as a number, so "00" and "01" are refused.
    if (text != "0" && text != "1")
        return std::nullopt;
    return text == "1";
}

// What each option does with its value, named by its row.

std::optional<Exit> EndOptions(const OptionSpec &, std::string_view, OptionParse &parse) {
    // ParseArguments looks at this flag before anything else, so even "--help" is an input from
    // the next argument on.
    parse.optionsEnded = true;
    return std::nullopt;
}

// The mode is a template parameter so that each row can name a plain function of the common
// handler type. A later mode option replaces an earlier one.
template <Mode M>
std::optional<Exit> SetMode(const OptionSpec &, std::string_view, OptionParse &parse) {
    parse.options.mode = M;
    // Records that the mode was chosen, even if it equals the default: TakeFloatWork replaces only
    // a mode that was not asked for.
    parse.options.modeGiven = true;
    return std::nullopt;
}

// One handler for all the switches, the member to set being its template argument. Giving a switch
// twice changes nothing.
template <bool Options::*Flag>
std::optional<Exit> SetFlag(const OptionSpec &, std::string_view, OptionParse &parse) {
    parse.options.*Flag = true;
    return std::nullopt;
}

// --fop, --with, --with2, --rounding and --compare are kept as given and read once every
// option is known (TakeFloatWork), since --double may follow --with.
template <std::optional<std::string_view> Options::*Text>
std::optional<Exit> KeepText(const OptionSpec &, std::string_view value, OptionParse &parse) {
    // Only a view is stored and nothing is checked yet, so a repeated option silently replaces the
    // earlier text, and a bad value is reported after the errors of the walk itself.
    parse.options.*Text = value;
    return std::nullopt;
}

// A table's names in its order, joined when compiling, so that an option's label, its missing
// value and its refusal list what the table does.
struct KeyList {
    // The joined lists here are made in constant evaluation, where writing past the array is an
    // error, so a table that outgrows the 96 characters fails to build instead of overrunning.
    std::array<char, 96> text{}; // room for every key and a separator before each
    std::size_t size = 0;
    constexpr std::string_view View() const { return {text.data(), size}; }
};
// Writes the opening words, then the names, with one separator between neighbours and another
// before the final name. A table of one row gets no separator.
template <typename Table, typename NameOf>
constexpr KeyList Joined(const Table &table, NameOf nameOf, std::string_view first,
                         std::string_view between, std::string_view last) {
    KeyList list;
    const auto put = [&list](std::string_view part) {
        for (const char c : part)
            list.text[list.size++] = c;
    };
    put(first);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The separator goes before each name but the first. For the names a, b and c with ", "
        // and " or " this gives "a, b or c": b is preceded by ", ", and c, where i + 1 equals the
        // size, by " or ".
        if (i != 0)
            put(i + 1 == table.size() ? last : between);
        put(nameOf(table[i]));
    }
    return list;
}
constexpr KeyList JoinedFormatKeys(std::string_view first, std::string_view between,
                                   std::string_view last) {
    return Joined(
        numtext::kFloatFormats, [](const numtext::FloatFormatRow &row) { return row.key; }, first,
        between, last);
}
// These stay named constants at namespace scope because the rows of kOptions hold views into their
// arrays; a temporary would leave those views dangling.
constexpr KeyList kFormatLabel = JoinedFormatKeys("", "|", "|");               // f32|...|f64
constexpr KeyList kFormatNeeds = JoinedFormatKeys("a FORMAT: ", ", ", " or "); // ... or f64
constexpr KeyList kFormatRefusal = JoinedFormatKeys("is not ", ", ", " or ");
// The same joining for the operations and the rounding modes, so a name added to either table
// appears in the help's label by itself. The refusal messages in TakeFloatWork list the names by
// hand.
constexpr KeyList kFloatOpLabel = Joined(
    machine::kFloatOps, [](const machine::FloatOpRow &row) { return row.name; }, "", "|", "|");
constexpr KeyList kRoundingLabel = Joined(
    machine::kRoundings, [](const machine::RoundingRow &row) { return row.name; }, "", "|", "|");

std::optional<Exit> TakeFloatFormat(const OptionSpec &option, std::string_view value,
                                    OptionParse &parse) {
    const std::optional<numtext::FloatFormat> format = numtext::FloatFormatOfKey(value);
    if (!format)
        return Refused(option, value, kFormatRefusal.View());
    // The format counts only in Mode::Float, so both are set together. A later --double changes
    // the mode alone and leaves the format unused when operands are read.
    parse.options.mode = Mode::Float;
    parse.options.modeGiven = true;
    parse.options.floatFormat = *format;
    return std::nullopt;
}

std::optional<Exit> TakeAddend(const OptionSpec &option, std::string_view value,
                               OptionParse &parse) {
    // Read at once, unlike the operands of --fop, since its syntax is the integer one in every
    // mode.
    const auto addend = ReadAddend(value);
    if (!addend)
        return Refused(option, value, "is not a 64-bit integer");
    parse.options.addend = *addend;
    return std::nullopt;
}

std::optional<Exit> TakeFormat(const OptionSpec &option, std::string_view value,
                               OptionParse &parse) {
    if (value == "text")
        parse.options.format = Format::Text;
    else if (value == "json")
        parse.options.format = Format::Json;
    else
        return Refused(option, value, "is neither text nor json");
    return std::nullopt;
}

// --next and --prev.
std::optional<Exit> TakeSteps(const OptionSpec &option, std::string_view value,
                              OptionParse &parse) {
    const auto count = ReadCount(value);
    if (!count)
        return Refused(option, value, "is not a count from 1 to 2^53");
    // Both options share this handler, and the row's own name tells the direction.
    const bool up = option.name == "--next";
    Options &options = parse.options;
    // A count is never 0 once taken, so a nonzero one means that an earlier option set it. The
    // opposite direction is refused, while the same one again replaces the count: "--next 2 --next
    // 5" steps 5.
    if (options.steps != 0 && options.stepsUp != up)
        return UsageError("--next and --prev cannot be given together");
    options.steps = *count;
    options.stepsUp = up;
    return std::nullopt;
}

std::optional<Exit> TakeOp(const OptionSpec &option, std::string_view value, OptionParse &parse) {
    const std::optional<machine::Op> op = machine::OpNamed(value);
    if (!op) {
        std::string names;
        // The refusal lists the names from the instruction table itself, so it stays complete when
        // the table grows.
        for (const machine::OpInfo &info : machine::kOps)
            names += " " + std::string(info.name);
        return Refused(option, value, "is not one of" + names);
    }
    // The 64 and false only fill the places until ParseArguments copies in the final width and
    // carry, which lets --width stand before or after --op.
    parse.options.instruction = views::Instruction{*op, 64, false};
    return std::nullopt;
}

std::optional<Exit> TakeWidth(const OptionSpec &option, std::string_view value,
                              OptionParse &parse) {
    const auto width = ReadWidth(value);
    if (!width)
        return Refused(option, value, "is not 8, 16, 32 or 64");
    parse.options.width = *width;
    // Noted apart from the value, so that "--width 64" without --op is refused although 64 is also
    // the default.
    parse.options.widthOrCarryGiven = true;
    return std::nullopt;
}

std::optional<Exit> TakeCarryIn(const OptionSpec &option, std::string_view value,
                                OptionParse &parse) {
    const auto carryIn = ReadCarryIn(value);
    if (!carryIn)
        return Refused(option, value, "is neither 0 nor 1");
    parse.options.carryIn = *carryIn;
    // Shares its flag with --width, as one message covers both when --op is absent.
    parse.options.widthOrCarryGiven = true;
    return std::nullopt;
}

std::optional<Exit> ShowHelp(const OptionSpec &, std::string_view, OptionParse &) {
    // An Exit with status 0 ends the walk here: later arguments are not looked at, but an error in
    // an earlier one has already been reported instead.
    return Exit{0, HelpText()};
}

std::optional<Exit> ShowVersion(const OptionSpec &, std::string_view, OptionParse &) {
    // QUADRA_VERSION must be a string literal, as it is joined to its neighbours when compiling.
    return Exit{0, "quadra-cli " QUADRA_VERSION "\n"};
}

// The kind rules the rest of a row: None goes with an empty label and empty needs, the other two
// require both, and the label of a Choice must also be a list of words that IsChoiceLabel accepts.
constexpr auto kNone = ValueKind::None;
constexpr auto kFree = ValueKind::Free;
constexpr auto kChoice = ValueKind::Choice;

// name, alias, value, label, needs, help, take
constexpr OptionSpec kOptions[] = {
    {"--int", "", kNone, "", "",
     "read signed 64-bit integers (the default); the prefixes $, x\n"
     "or 0x (hex), & (octal) and % (binary) reach every pattern",
     SetMode<Mode::Integer>},
    {"--double", "", kNone, "", "",
     "read real numbers (1.5, -2E-3, Inf); the decimal mark is \".\",\n"
     "and a text holding a space is refused, as is a not-a-number",
     SetMode<Mode::Double>},
    {"--auto", "", kNone, "", "",
     "read a pattern in whatever form it was copied: hex ($, 0x,\n"
     "x, or 16 bare digits), binary (0b, %, or 64 bare digits),\n"
     "with \" _ ' :\" between digit groups and C suffixes (ULL);\n"
     "eight hex bytes in memory order (\"9a 99 99 99 99 99 b9\n"
     "3f\"); a hex float (0x1.8p-3); a decimal integer from\n"
     "-2^63 to 2^64 - 1; a decimal real, inf or nan, correctly\n"
     "rounded; or a debugger's line \"0x7ffe5fa0:<tab>VALUE\"",
     SetMode<Mode::Auto>},
    {"--as", "", kChoice, kFormatLabel.View(), kFormatNeeds.View(),
     "read real numbers into that binary floating format, binary32,\n"
     "binary16, bfloat16, 8-bit e5m2 or e4m3, or binary64, correctly\n"
     "rounded (ties to even) whatever their length: digits with an\n"
     "optional \".\" and e exponent, or inf, infinity, nan in any\n"
     "case; e4m3 has no infinity: a value rounding past 448 and inf\n"
     "give its not-a-number; the bits go into the low bits of the\n"
     "pattern, the rest zero (the last of --int, --double, --auto\n"
     "and --as counts)",
     TakeFloatFormat},
    {"--add", "", kFree, "INTEGER", "an INTEGER", "the addend of the flags (default 0)",
     TakeAddend},
    {"--format", "", kChoice, "text|json", "text or json",
     "a block per input for reading (the default), or one JSON\n"
     "object per line, where a byte outside well-formed UTF-8\n"
     "or of a C1 control character (U+0080 to U+009F, which\n"
     "terminals may obey) is written \\u0080 to \\u00ff, as no\n"
     "character ever is",
     TakeFormat},
    {"--extended", "", kNone, "", "",
     "add the pattern as unsigned and octal integers, and the double\n"
     "as a hex float, its shortest text, the shortest text the\n"
     "double entry reads back to it (none for a not-a-number),\n"
     "and its exact decimal value",
     SetFlag<&Options::extended>},
    {"--lanes", "", kNone, "", "",
     "add the pattern cut into lanes: 2 f32, 4 f16, 4 bf16, 8 e5m2,\n"
     "8 e4m3 (their shortest texts), and 2, 4 and 8 signed and\n"
     "unsigned integers of 32, 16 and 8 bits; lane 0 holds the\n"
     "lowest bits; in JSON the key lanes lists them lane 0 first,\n"
     "in the text block the highest lane comes first",
     SetFlag<&Options::lanes>},
    {"--convert", "", kNone, "", "",
     "add what each machine and language makes of the pattern when\n"
     "it changes type: the double truncated to i8 ... u64 by C, x86-64,\n"
     "AArch64, RISC-V, WebAssembly (trapping and saturating), Java,\n"
     "Rust, .NET and JavaScript, with the IEEE exceptions per type;\n"
     "the double rounded to f32, f16, bf16, e5m2, e4m3 (saturating\n"
     "too) and to f16 and bf16 through f32, and the pattern as int64\n"
     "and uint64 to f64 and f32, each in the four rounding modes with\n"
     "its bits, text and exceptions; in JSON the key convert",
     SetFlag<&Options::convert>},
    {"--swap-bytes", "", kNone, "", "",
     "reverse the eight bytes of each input's pattern before it\n"
     "is shown (for a value taken from the other byte order)",
     SetFlag<&Options::swapBytes>},
    {"--next", "", kFree, "N", "a count N",
     "show the double N representable values above each input's", TakeSteps},
    {"--prev", "", kFree, "N", "a count N",
     "or below it (N in decimal digits, from 1 to 2^53; not both\n"
     "options); past the largest finite value comes the infinity,\n"
     "and a not-a-number stays as it is",
     TakeSteps},
    {"--op", "", kFree, "NAME", "an instruction NAME",
     "also run the x86 instruction NAME (add adc sub sbb cmp and or\n"
     "xor test neg inc dec shl shr sar rol ror mul imul) on the low\n"
     "bits of the pattern (A) and of INTEGER (B), and show its\n"
     "result, its flags CF OF ZF SF PF AF (? undefined, - unchanged)\n"
     "and the conditions it makes true; shifts and rotates take\n"
     "their count from B masked as the processor masks CL, mul and\n"
     "imul give the high half of the product too",
     TakeOp},
    {"--width", "", kChoice, "8|16|32|64", "8, 16, 32 or 64",
     "the operand width of --op in bits (default 64)", TakeWidth},
    {"--carry-in", "", kChoice, "0|1", "0 or 1", "the carry that adc and sbb take in (default 0)",
     TakeCarryIn},
    {"--fop", "", kChoice, kFloatOpLabel.View(), "an operation",
     "apply a binary64 operation to the pattern A (A op B, the\n"
     "root of A, or A x B + C with one rounding) as the processor\n"
     "does it; show the result, the exceptions raised (invalid,\n"
     "divbyzero, overflow, underflow, inexact), the exact result\n"
     "when it has a finite decimal expansion, and the error in\n"
     "ulps, (result - exact) / ulp, to six significant digits;\n"
     "with --fop or --compare and none of --int, --double,\n"
     "--auto and --as, the inputs and the operands are read as the\n"
     "laboratory reads its operands: a real number (1.5, -0, Inf)\n"
     "or $ and 1 to 16 hex digits ($7FF0000000000001)",
     KeepText<&Options::fop>},
    {"--with", "", kFree, "B", "an operand B", "the operand B of add, sub, mul, div and fma, and",
     KeepText<&Options::with>},
    {"--with2", "", kFree, "C", "an operand C", "the operand C of fma, both read as the inputs are",
     KeepText<&Options::with2>},
    {"--rounding", "", kChoice, kRoundingLabel.View(), "a rounding mode",
     "the rounding mode of --fop (default nearest, ties to even)", KeepText<&Options::rounding>},
    {"--compare", "", kFree, "B", "a value B",
     "compare the pattern A with B (read as the inputs are): the\n"
     "order (less, equal, greater, unordered), the next-up steps\n"
     "from A to B (-0 and +0 one point), their XOR and the\n"
     "highest bit where they differ",
     KeepText<&Options::compare>},
    {"--help", "-h", kNone, "", "", "show this help and exit", ShowHelp},
    {"--version", "", kNone, "", "", "show the version and exit", ShowVersion},
    {"--", "", kNone, "", "", "every later argument is a TEXT", EndOptions},
};

// A row's label is its value's words: lowercase letters, digits and "|" between them.
constexpr bool IsChoiceLabel(std::string_view label) {
    // Refuses an empty word anywhere in the list: at the front, at the back, or between two bars.
    // The test for an empty label comes first, as front and back need a character. "8|16|32|64"
    // passes, while "N" fails below for its capital.
    if (label.empty() || label.front() == '|' || label.back() == '|' ||
        label.find("||") != std::string_view::npos)
        return false;
    for (const char c : label)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '|'))
            return false;
    return true;
}

constexpr bool IsWholeRow(const OptionSpec &option) {
    // Label and needs must be there exactly when the option takes a value: the first is shown in
    // the help, the second completes "--add needs an INTEGER". Help may not end in a line break,
    // as HelpText adds the last one itself.
    const bool takesValue = option.value != ValueKind::None;
    return option.name.starts_with("--") && !option.help.empty() &&
           takesValue == !option.label.empty() && takesValue == !option.needs.empty() &&
           (option.value != ValueKind::Choice || IsChoiceLabel(option.label)) &&
           (option.alias.empty() || (option.alias.size() == 2 && option.alias[0] == '-')) &&
           !option.help.ends_with('\n');
}

// The options that shape the output stand in the usage ("[--lanes]", "--add INTEGER"); help,
// version and "--" do not.
constexpr bool InUsage(const OptionSpec &option) {
    // These three are accepted without a search, being left out of the usage on purpose.
    if (option.name == "--help" || option.name == "--version" || option.name == "--")
        return true;
    // Goes on to the next place where the name occurs when one does not count, since one option's
    // name can be the start of another's.
    for (std::size_t at = kUsage.find(option.name); at != std::string_view::npos;
         at = kUsage.find(option.name, at + 1)) {
        const std::size_t end = at + option.name.size();
        // The character after the name decides: "--with" is not found in "--with2 C", where a 2
        // follows, but it is in "--with B". The bound is tested first, so a name at the very end
        // of the usage reads nothing past it.
        if (end < kUsage.size() && (kUsage[end] == ' ' || kUsage[end] == ']'))
            return true;
    }
    return false;
}

constexpr bool IsWholeTable() {
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
        if (!IsWholeRow(kOptions[i]) || !InUsage(kOptions[i]))
            return false;
        // Compares each row with those before it, so every pair is met once. Empty aliases are
        // left out, or all the rows without one would clash.
        for (std::size_t j = 0; j < i; ++j)
            if (kOptions[j].name == kOptions[i].name ||
                (!kOptions[i].alias.empty() && kOptions[j].alias == kOptions[i].alias))
                return false;
    }
    return true;
}
static_assert(IsWholeTable(), "each option has a whole row, its own name, and a usage entry");

// --op's help names the instructions in words of its own: "(add adc ... imul)", the table's
// mnemonics in the table's order, a space or a line break between them.
constexpr bool OpHelpListsTheTable() {
    for (const OptionSpec &option : kOptions) {
        if (option.name != "--op")
            continue;
        // A copy of the view, shortened from the front as the names are matched; the row itself is
        // untouched.
        std::string_view help = option.help;
        const std::size_t open = help.find('(');
        if (open == std::string_view::npos)
            return false;
        help.remove_prefix(open);
        for (const machine::OpInfo &info : machine::kOps) {
            // Drops the character before the name: the bracket in the first round, later the
            // separator that the round before has checked.
            help.remove_prefix(1); // "(", " " or "\n"
            if (!help.starts_with(info.name))
                return false;
            help.remove_prefix(info.name.size());
            // A separator or the closing bracket must follow, so that a name is matched whole and
            // not as the start of a longer one.
            if (help.empty() || (help[0] != ' ' && help[0] != '\n' && help[0] != ')'))
                return false;
        }
        // After the last name only the bracket may follow, so a name in the help that the table
        // lacks also fails the build.
        return help[0] == ')';
    }
    // Without an --op row the assertion fails too, and cannot pass for want of anything to check.
    return false;
}
static_assert(OpHelpListsTheTable(), "--op's help lists every instruction of machine::kOps");

// An operand of --with, --with2 or --compare, read as the inputs are.
std::optional<Exit> TakeOperand(std::string_view name, std::string_view text, Mode mode,
                                numtext::FloatFormat floatFormat, std::uint64_t &bits) {
    // The bits are written only when the text is accepted; a refusal returns the Exit and leaves
    // them as they were. The name serves the message alone.
    if (mode == Mode::Integer) {
        if (const auto value = numtext::ReadInt64(text)) {
            bits = std::bit_cast<std::uint64_t>(*value);
            return std::nullopt;
        }
        return UsageError(std::string(name) + ": " + Quoted(text) + " is not a 64-bit integer");
    }
    if (mode == Mode::Float) {
        if (const auto read = numtext::ReadFloat(floatFormat, text)) {
            // The pattern of the chosen format is kept as it is and not widened to a binary64.
            bits = *read;
            return std::nullopt;
        }
        return UsageError(std::string(name) + ": " + Quoted(text) +
                          " is not a decimal number, inf or nan");
    }
    if (mode == Mode::Operand) {
        // The pattern is copied out of the reading, which is a temporary and is gone once this
        // condition has been evaluated.
        if (const auto pattern = views::ReadOperand(text).pattern) {
            bits = *pattern;
            return std::nullopt;
        }
        return UsageError(std::string(name) + ": " + Quoted(text) + " is " + kOperandRefusal);
    }
    if (mode == Mode::Auto) {
        const numtext::PatternReading pattern = numtext::ReadPattern(text);
        if (pattern.Accepted()) {
            bits = pattern.pattern;
            return std::nullopt;
        }
        // This mode tries many forms, so the message gives the reader's own reason instead of one
        // fixed phrase.
        return UsageError(std::string(name) + ": " + Quoted(text) + ": " +
                          views::PatternRefusalMessage(pattern.refusal));
    }
    // What is left is the double mode, read with the number format of the window.
    const auto read = numtext::ReadReal(text, numtext::kWindowFormat);
    // A not-a-number is read without failure and yet refused, so the message below distinguishes
    // two cases: text that gave a value but a not-a-number, and text that gave none.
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
    // Must come before any operand is read. Without a mode option, "--fop add --with 1.5" would
    // otherwise meet the default integer reader and be refused; in Mode::Operand it is a real
    // number. The change is made in Options, not in a local copy, so it stays in force after the
    // parsing.
    if ((options.fop || options.compare) && !options.modeGiven)
        options.mode = Mode::Operand;
    // Handled before --fop, since a comparison can be asked for alone. It also means that a bad
    // value of --compare is reported ahead of any problem with the operation.
    if (options.compare) {
        work.compare = true;
        if (auto exit = TakeOperand("--compare", *options.compare, options.mode,
                                    options.floatFormat, work.compared))
            return exit;
    }
    if (!options.fop) {
        // Names one option only, the first present in the order --with, --with2, --rounding.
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
    // Without the option the rounding mode in the work keeps its initial value.
    if (options.rounding) {
        const auto rounding = machine::RoundingNamed(*options.rounding);
        if (!rounding)
            return UsageError("--rounding: " + Quoted(*options.rounding) +
                              " is not nearest, down, up or zero");
        work.rounding = *rounding;
    }
    // Can be put in a message unquoted, since FloatOpNamed has already recognised it.
    const std::string name(*options.fop);
    const int operands = machine::OperandCount(*op);
    // Four tests by operand count: one operand takes no B, fewer than three take no C, two or more
    // need B, and three need C. For add, with two, "--with2 1" is refused and a missing --with as
    // well. The messages write sqrt and fma outright, so another operation with one or three
    // operands would need them reworded.
    if (operands == 1 && options.with)
        return UsageError("--fop sqrt takes no --with");
    if (operands < 3 && options.with2)
        return UsageError("--with2 is only for --fop fma");
    if (operands >= 2 && !options.with)
        return UsageError("--fop " + name + " needs --with B");
    if (operands >= 3 && !options.with2)
        return UsageError("--fop fma needs --with2 C");
    // Operands are read last, so a wrong combination of options is reported before a malformed
    // number.
    if (options.with)
        if (auto exit =
                TakeOperand("--with", *options.with, options.mode, options.floatFormat, work.b))
            return exit;
    if (options.with2)
        if (auto exit =
                TakeOperand("--with2", *options.with2, options.mode, options.floatFormat, work.c))
            return exit;
    return std::nullopt;
}

} // namespace

// The span looks at a constant with static lifetime, so it can be kept.
std::span<const OptionSpec> OptionTable() {
    return kOptions;
}

// Matches the whole name, with no abbreviations, and gives a null pointer when no row has it. The
// test for an empty alias keeps an empty name from matching the first row that has none.
const OptionSpec *FindOption(std::string_view name) {
    for (const OptionSpec &option : kOptions)
        if (option.name == name || (!option.alias.empty() && option.alias == name))
            return &option;
    return nullptr;
}

std::string HelpText() {
    std::string text(kUsage);
    text += kAbout;
    // The blanks that start each further line of help, so that it aligns under the first.
    const std::string indent(kHelpColumn, ' ');
    for (const OptionSpec &option : kOptions) {
        // "  -h, --help", "  --add INTEGER", then the first line of help beside it when
        // two blanks fit before the column, else under it.
        std::string head = "  ";
        if (!option.alias.empty())
            head += std::string(option.alias) + ", ";
        head += option.name;
        if (!option.label.empty())
            head += " " + std::string(option.label);
        text += head;
        // "  --format text|json" is 20 characters, and with two blanks exactly reaches column 22,
        // so its help starts on the same line. The label of --as is longer than that, and its help
        // starts on the next.
        if (head.size() + 2 <= kHelpColumn)
            text += std::string(kHelpColumn - head.size(), ' ');
        else
            text += "\n" + indent;
        std::string_view help = option.help;
        // Copies each line with its break and puts the indent of the following line after it. The
        // final line has no break, so it is left over for the statement below, which ends it.
        for (std::size_t end; (end = help.find('\n')) != std::string_view::npos;
             help.remove_prefix(end + 1))
            text += std::string(help.substr(0, end + 1)) + indent;
        text += std::string(help) + "\n";
    }
    text += kLimits;
    return text;
}

std::optional<Exit> ParseArguments(std::span<const std::string_view> args, Options &options) {
    OptionParse parse{options};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Options are long, so "-1" and "-inf" are inputs; only "-h" is taken, as no
        // reader accepts it anyway.
        if (parse.optionsEnded || (!arg.starts_with("--") && arg != "-h")) {
            // An input does not end the options: "1 --double 2" gives two inputs, and the mode
            // holds for both. Their order is kept.
            options.texts.push_back(arg);
            continue;
        }

        // The option's name, and its value as "--name=value" or the next argument.
        std::string_view name = arg;
        // An optional, so that "--width=", with an empty value given, differs from "--width",
        // which still has to take the next argument.
        std::optional<std::string_view> value;
        if (const auto equals = arg.find('='); equals != std::string_view::npos) {
            // Split at the first equals sign, so a value may hold others: "--with=a=b" passes
            // "a=b" on.
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        const OptionSpec *option = FindOption(name);
        if (value && (option == nullptr || option->value == ValueKind::None))
            return UsageError("option " + Quoted(name) + " takes no value");
        if (option == nullptr)
            return UsageError("unknown option " + Quoted(name));
        // The next argument is the value whatever it looks like, so "--add -5" works, and "--with
        // --double" takes "--double" as the operand. Advancing the index here keeps the loop from
        // reading it again as an argument.
        if (option->value != ValueKind::None && !value) {
            if (i + 1 == args.size())
                return UsageError(std::string(option->name) + " needs " +
                                  std::string(option->needs));
            value = args[++i];
        }
        // An option without a value gets an empty text, which its handler ignores.
        if (auto exit = option->take(*option, value.value_or(std::string_view()), parse))
            return exit;
    }
    // Width and carry are copied in only now, as they could stand on either side of --op. Without
    // an instruction they would have no effect, so giving them is refused.
    if (options.instruction) {
        options.instruction->width = options.width;
        options.instruction->carryIn = options.carryIn;
    } else if (options.widthOrCarryGiven) {
        return UsageError("--width and --carry-in need --op");
    }
    // Comes last because it reads the operands in the mode that the whole walk has settled.
    return TakeFloatWork(options);
}

} // namespace cli
