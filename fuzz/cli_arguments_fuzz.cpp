// quadra-cli's argument parser on any bytes, split into arguments at NUL bytes (no argument
// can hold one), against a plain restatement of the rules of its general options: the same
// decision (inputs to read, help, version or a usage error) and, when the inputs are to be
// read, the same options. A value that is refused never reaches the options: such a run is a
// usage error. Command lines that reach an option the restatement leaves out (the operations)
// are only checked for a well-formed outcome.

#include "arguments.h"
#include "fuzz_check.h"

#include "support/literal_read_int64.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Outcome { Read, Help, Version, Usage, NotModelled };

// Decimal digits alone, any number of them, for a value from 1 to 2^53: leading zeros do not
// count against the length.
std::optional<std::uint64_t> Count(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789") != text.npos)
        return std::nullopt;
    const std::size_t first = text.find_first_not_of('0');
    if (first == text.npos || text.size() - first > 16)
        return std::nullopt;
    const std::uint64_t count = std::stoull(std::string(text.substr(first)));
    if (count > std::uint64_t{1} << 53)
        return std::nullopt;
    return count;
}

Outcome Model(const std::vector<std::string_view> &args, cli::Options &options) {
    bool ended = false;
    bool next_seen = false, prev_seen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Options are long: a text not starting with "--" is an input, but for "-h".
        if (ended || (arg.substr(0, 2) != "--" && arg != "-h")) {
            options.texts.push_back(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const bool has_value = equals != arg.npos;
        const bool takes =
            name == "--add" || name == "--format" || name == "--next" || name == "--prev";
        const bool known = takes || name == "--" || name == "--int" || name == "--double" ||
                           name == "--auto" || name == "--extended" || name == "--swap-bytes" ||
                           name == "--help" || name == "-h" || name == "--version";
        if (!known)
            return Outcome::NotModelled;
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
            options.mode = cli::Mode::Integer;
        else if (name == "--double")
            options.mode = cli::Mode::Double;
        else if (name == "--auto")
            options.mode = cli::Mode::Auto;
        else if (name == "--extended")
            options.extended = true;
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
        } else {
            const auto count = Count(*value);
            if (!count || *count == 0)
                return Outcome::Usage;
            (name == "--next" ? next_seen : prev_seen) = true;
            if (next_seen && prev_seen)
                return Outcome::Usage;
            options.steps = *count;
            options.stepsUp = name == "--next";
        }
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
    if (exit && outcome == Outcome::NotModelled) {
        FUZZ_CHECK(exit->status == 0 || exit->status == 2);
        FUZZ_CHECK(exit->text.starts_with(exit->status == 2 ? "quadra-cli: " : "Usage: ") ||
                   exit->text.starts_with("quadra-cli "));
        return 0;
    }
    if (outcome == Outcome::NotModelled)
        return 0;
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
    FUZZ_CHECK(options.addend == expected.addend);
    FUZZ_CHECK(options.extended == expected.extended && options.swapBytes == expected.swapBytes);
    FUZZ_CHECK(options.steps == expected.steps);
    FUZZ_CHECK(options.steps == 0 || options.stepsUp == expected.stepsUp);
    FUZZ_CHECK(options.texts == expected.texts);
    return 0;
}
