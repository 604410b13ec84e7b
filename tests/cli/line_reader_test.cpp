// LineReader over a pipe, with read blocks from one byte up, so that line ends, CRLF pairs
// and long lines fall on every block boundary.

#include "line_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The lines of `input` read back through a pipe in blocks of `block` bytes.
Lines ReadLines(const std::string &input, std::size_t block) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    // The inputs here fit in the pipe's buffer, so all of it can be written before reading.
    EXPECT_LT(input.size(), 4096u);
    EXPECT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::close(fds[1]);
    cli::LineReader reader(fds[0], block);
    Lines lines;
    std::string_view line;
    cli::LineReader::Status status;
    while ((status = reader.Next(line)) == cli::LineReader::Status::Line)
        lines.emplace_back(line);
    EXPECT_EQ(status, cli::LineReader::Status::End);
    EXPECT_EQ(reader.Next(line), cli::LineReader::Status::End); // and it stays at the end
    ::close(fds[0]);
    return lines;
}

struct Case {
    std::string input;
    Lines lines;
};

TEST(LineReader, Table) {
    const std::string long_line(100, 'x');
    const std::vector<Case> cases{
        {"", {}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"\r\n", {""}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        // Only the CR right before the LF goes; a last line without LF keeps its bytes.
        {"a\r", {"a\r"}},
        {"a\r\r\n", {"a\r"}},
        {"a\rb\n", {"a\rb"}},
        {"\r", {"\r"}},
        // Lines longer than any small block, one after the other and between short ones.
        {long_line + "\n" + long_line + "\r\n", {long_line, long_line}},
        {"1\n" + long_line + "\n2\n" + long_line, {"1", long_line, "2", long_line}},
        {std::string("nul\0byte\n", 9), {std::string("nul\0byte", 8)}},
    };
    for (const std::size_t block : {1, 2, 3, 4, 7, 64, 65536})
        for (const Case &c : cases)
            EXPECT_EQ(ReadLines(c.input, block), c.lines)
                << "block " << block << ": " << testing::PrintToString(c.input);
}

// Random texts of a, CR and LF against the rule: split at each LF, drop one CR before it,
// and a nonempty rest after the last LF is a line as it stands.
TEST(LineReader, RandomTextsSplitAtEachLf) {
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        std::string input;
        const std::size_t size = random() % 40;
        for (std::size_t i = 0; i < size; ++i)
            input += "aa\r\n"[random() % 4];
        Lines expected;
        std::size_t start = 0;
        for (std::size_t lf; (lf = input.find('\n', start)) != std::string::npos; start = lf + 1) {
            std::string line = input.substr(start, lf - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            expected.push_back(line);
        }
        if (start < input.size())
            expected.push_back(input.substr(start));
        const std::size_t block = 1 + random() % 9;
        ASSERT_EQ(ReadLines(input, block), expected)
            << "block " << block << ": " << testing::PrintToString(input);
    }
}

TEST(LineReader, ReadFailureIsAnError) {
    cli::LineReader reader(-1, 16);
    std::string_view line;
    errno = 0;
    EXPECT_EQ(reader.Next(line), cli::LineReader::Status::Error);
    EXPECT_EQ(errno, EBADF);
}

} // namespace
