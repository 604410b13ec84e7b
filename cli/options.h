#pragma once

// quadra-cli's options, one row each (cli/arguments.cpp). The parser finds an option by its
// row, --help prints the rows, and the bash completion and the manual page's check in
// tests/packaging read --help, so a new option is one row (see docs/architecture.md).

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cli {

struct Exit;
struct OptionParse;

// What follows an option's name, as "--name value" or "--name=value".
enum class ValueKind {
    None,   // nothing: "--extended"; "--extended=x" is refused
    Free,   // a text that the option's reader judges: "--add INTEGER"
    Choice, // one of the words of its label, "|" between them: "--format text|json"
};

struct OptionSpec {
    std::string_view name;  // "--add"
    std::string_view alias; // a second name, "-h", or empty
    ValueKind value;
    std::string_view label; // the value as --help shows it after the name: "INTEGER"
    std::string_view needs; // the missing value, in "--add needs an INTEGER"
    std::string_view help;  // the option's lines in --help, "\n" between them
    // Reads the value (empty for ValueKind::None) into the parse: a usage error, or nullopt
    // once it is taken. A reference, so that a row cannot leave it out.
    std::optional<Exit> (&take)(const OptionSpec &option, std::string_view value,
                                OptionParse &parse);
};

// Every option, in the order --help lists them.
std::span<const OptionSpec> OptionTable();

// The row of name or alias; nullptr for an unknown option.
const OptionSpec *FindOption(std::string_view name);

// The text of --help: the usage, then every row of the table, then the limits.
std::string HelpText();

} // namespace cli
