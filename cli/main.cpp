// quadra-cli: every representation of a 64-bit pattern, for terminals and scripts.

#include "arguments.h"
#include "line_reader.h"
#include "platform.h"

#include "numtext/binary64.h"
#include "numtext/int_text.h"
#include "numtext/neighbours.h"
#include "numtext/number_format.h"
#include "numtext/pattern_read.h"
#include "numtext/real_read.h"
#include "views/escape.h"
#include "views/float_tab.h"
#include "views/output.h"
#include "views/paste.h"
#include "views/record.h"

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

using cli::Format;
using cli::Mode;
using cli::Options;

void WriteError(const std::string &message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
}

int PrintAndExit(const cli::Exit &exit) {
    if (exit.status != 0) {
        WriteError(exit.text);
        return exit.status;
    }
    if (std::fwrite(exit.text.data(), 1, exit.text.size(), stdout) != exit.text.size() ||
        std::fflush(stdout) != 0) {
        WriteError(std::string("quadra-cli: cannot write output: ") + std::strerror(errno) + "\n");
        return 2;
    }
    return 0;
}

// Turns inputs into output, one at a time, and remembers whether any was refused.
class Session {
  public:
    explicit Session(const Options &options)
        : options_(options), out_(stdout), interactive_(cli::IsTerminal(cli::kStdoutFd)) {}

    // line is the input's line number on standard input, 0 for an argument; mayHoldNul is
    // false when the input is known to hold no NUL byte. False once the output cannot be
    // written.
    bool Process(std::string_view input, std::uint64_t line, bool mayHoldNul = true) {
        // The readers would take a NUL byte for the end of the text and read what comes
        // before it; here every byte of the line is the input.
        const void *nul = mayHoldNul ? std::memchr(input.data(), '\0', input.size()) : nullptr;
        if (nul != nullptr) [[unlikely]] {
            const auto at = static_cast<const char *>(nul) - input.data() + 1;
            Refuse(input, line, "holds a NUL byte at byte " + std::to_string(at));
            return !out_.Failed();
        }
        std::int64_t value = 0;
        if (const char *problem = Read(input, value)) {
            Refuse(input, line, problem);
            return !out_.Failed();
        }
        value = Adjusted(value);
        if (options_.format == Format::Json) {
            views::PutJsonObject(out_, input, value, options_.addend, options_.extended,
                                 Instruction(), options_.work, options_.lanes, options_.convert);
        } else {
            if (blocks_++ != 0)
                out_.Put('\n');
            views::PutTextBlock(out_, value, options_.addend, options_.extended, Instruction(),
                                options_.work, options_.lanes, options_.convert);
        }
        if (interactive_)
            out_.Flush();
        return !out_.Failed();
    }

    // A line longer than any reader takes, of which only the first bytes were kept.
    bool ProcessTooLong(std::string_view head, std::uint64_t size, std::uint64_t line) {
        const std::string problem =
            "longer than the limit of " + std::to_string(cli::kLongestLine) + " bytes";
        Refuse(head.substr(0, cli::kShownInput), line, problem, size);
        return !out_.Failed();
    }

    bool Finish() { return out_.Flush(); }
    void Flush() { out_.Flush(); }
    bool AnyRefused() const { return refused_; }
    int OutputError() const { return out_.Error(); }

  private:
    const views::Instruction *Instruction() const {
        return options_.instruction ? &*options_.instruction : nullptr;
    }

    // The pattern shown for an input: its bytes reversed, then its steps taken.
    std::int64_t Adjusted(std::int64_t value) const {
        auto bits = std::bit_cast<std::uint64_t>(value);
        if (options_.swapBytes)
            bits = numtext::ReversedBytes(bits);
        if (options_.steps != 0)
            bits = options_.stepsUp ? numtext::StepUp(bits, options_.steps)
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
        if (options_.mode == Mode::Float) {
            const auto read = numtext::ReadFloat(options_.floatFormat, input);
            if (!read)
                return "not a decimal number, inf or nan";
            value = std::bit_cast<std::int64_t>(*read);
            return nullptr;
        }
        if (options_.mode == Mode::Operand) {
            const auto pattern = views::ReadOperand(input).pattern;
            if (!pattern)
                return cli::kOperandRefusal;
            value = std::bit_cast<std::int64_t>(*pattern);
            return nullptr;
        }
        if (options_.mode == Mode::Auto) {
            const numtext::PatternReading read = numtext::ReadPattern(input);
            if (!read.Accepted())
                return views::PatternRefusalMessage(read.refusal);
            value = std::bit_cast<std::int64_t>(read.pattern);
            return nullptr;
        }
        const auto bits = numtext::ReadReal(input, numtext::kWindowFormat);
        if (!bits)
            return "not a real number";
        if (numtext::Binary64::IsNan(*bits))
            return "reads as a not-a-number, which is refused";
        value = std::bit_cast<std::int64_t>(*bits);
        return nullptr;
    }

    // size is the whole input's length when input holds only its first bytes.
    void Refuse(std::string_view input, std::uint64_t line, std::string_view problem,
                std::uint64_t size = 0) {
        refused_ = true;
        const bool cut = size != 0;
        if (!cut)
            size = input.size();
        if (options_.format == Format::Json) {
            if (cut)
                views::PutJsonCutRefusal(out_, input, size, problem);
            else
                views::PutJsonRefusal(out_, input, problem);
        }
        // What came before goes out first, so that output and messages sent to one file
        // stay in input order.
        out_.Flush();
        std::string message = "quadra-cli: ";
        if (line != 0)
            message += "line " + std::to_string(line) + ": ";
        message += views::QuoteForTerminal(input, cli::kShownInput);
        if (cut)
            message += "...";
        if (size > cli::kShownInput)
            message += " (" + std::to_string(size) + " bytes)";
        message += ": ";
        message += problem;
        message += '\n';
        WriteError(message);
    }

    const Options &options_;
    views::Output out_;
    bool interactive_;
    bool refused_ = false;
    std::uint64_t blocks_ = 0;
};

int OutputFailed(int error) {
    WriteError(std::string("quadra-cli: cannot write output: ") + std::strerror(error) + "\n");
    return 2;
}

// Runs quadra-cli on its arguments, the program's name first, in UTF-8 on every system.
int Run(const std::vector<std::string> &arguments) {
    cli::UseBinaryStandardStreams();
    const std::vector<std::string_view> args(arguments.begin() + (arguments.empty() ? 0 : 1),
                                             arguments.end());
    Options options;
    if (const auto exit = cli::ParseArguments(args, options))
        return PrintAndExit(*exit);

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
            ++number;
            const bool written = status == cli::LineReader::Status::TooLong
                                     ? session.ProcessTooLong(line, reader.TooLongSize(), number)
                                     : session.Process(line, number, reader.MayHoldNul());
            if (!written)
                return OutputFailed(session.OutputError());
        }
    }
    if (!session.Finish())
        return OutputFailed(session.OutputError());
    return session.AnyRefused() ? 1 : 0;
}

} // namespace

#ifdef _WIN32
// The wide entry point: the arguments as typed, not as the ANSI code page would map them.
int wmain(int argc, wchar_t **argv) {
    return Run(cli::Utf8Arguments(argc, argv));
}
#else
int main(int argc, char **argv) {
    return Run({argv, argv + argc});
}
#endif
