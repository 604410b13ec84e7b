// quadra-cli's option table against the parser and --help: every row is found by its names,
// asks for its value as its row says, and stands in the help as its row says.

#include "arguments.h"
#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using cli::OptionSpec;
using cli::ValueKind;

std::optional<cli::Exit> Parse(const std::vector<std::string_view> &args) {
    cli::Options options;
    return cli::ParseArguments(args, options);
}

std::string FirstLine(const std::optional<cli::Exit> &exit) {
    return exit ? exit->text.substr(0, exit->text.find('\n')) : "(accepted)";
}

TEST(OptionTable, EachValueAsItsRowSays) {
    for (const OptionSpec &option : cli::OptionTable()) {
        const std::string name(option.name);
        SCOPED_TRACE(name);
        EXPECT_EQ(cli::FindOption(option.name), &option);
        if (!option.alias.empty()) {
            EXPECT_EQ(cli::FindOption(option.alias), &option);
        }
        if (option.value == ValueKind::None) {
            const std::string given = name + "=1";
            EXPECT_EQ(FirstLine(Parse({given})),
                      "quadra-cli: option \"" + name + "\" takes no value");
            continue;
        }
        EXPECT_EQ(FirstLine(Parse({option.name})),
                  "quadra-cli: " + name + " needs " + std::string(option.needs));
        // A word the label does not list is refused by the option itself, each listed one is
        // taken (what else the run needs may still be missing: --fop and its operands stand
        // for it).
        const std::string refusal = "quadra-cli: " + name + ": ";
        EXPECT_TRUE(
            FirstLine(Parse({"--fop", "fma", "--with", "1", "--with2", "1", option.name, "nope"}))
                .starts_with(refusal));
        if (option.value != ValueKind::Choice)
            continue;
        std::string_view words = option.label;
        while (!words.empty()) {
            const std::string_view word = words.substr(0, words.find('|'));
            words.remove_prefix(std::min(words.size(), word.size() + 1));
            EXPECT_FALSE(
                FirstLine(Parse({"--fop", "fma", "--with", "1", "--with2", "1", option.name, word}))
                    .starts_with(refusal))
                << word;
        }
    }
    EXPECT_EQ(cli::FindOption("--bogus"), nullptr);
}

// Each row's names and label begin a line of the help, and its help lines follow in order.
TEST(OptionTable, HelpShowsEveryRow) {
    const std::optional<cli::Exit> help = Parse({"--help"});
    ASSERT_TRUE(help);
    EXPECT_EQ(help->text, cli::HelpText());
    std::size_t at = 0;
    for (const OptionSpec &option : cli::OptionTable()) {
        std::string head = "\n  ";
        if (!option.alias.empty())
            head += std::string(option.alias) + ", ";
        head += std::string(option.name) + (option.label.empty() ? "" : " ") +
                std::string(option.label);
        // Two blanks before the help beside it, or the end of the line above it.
        at = std::min(help->text.find(head + "  ", at), help->text.find(head + "\n", at));
        ASSERT_NE(at, std::string::npos) << head;
        std::string_view lines = option.help;
        while (!lines.empty()) {
            const std::string_view line = lines.substr(0, lines.find('\n'));
            lines.remove_prefix(std::min(lines.size(), line.size() + 1));
            const std::size_t found = help->text.find(std::string(line) + "\n", at);
            ASSERT_NE(found, std::string::npos) << line;
            EXPECT_LT(found, help->text.find("\n  -", at + 1)) << line << ": under another option";
        }
    }
}

} // namespace
