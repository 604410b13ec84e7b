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

// The lines of `input` read back through a pipe in blocks of `block` bytes; a line longer
// than `longest` comes back as "<N bytes: head>", its length and the bytes kept of it.
Lines ReadLines(const std::string &input, std::size_t block,
                std::size_t longest = cli::kLongestLine) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    // The inputs here fit in the pipe's buffer, so all of it can be written before reading.
    EXPECT_LT(input.size(), 4096u);
    EXPECT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::close(fds[1]);
    cli::LineReader reader(fds[0], block, longest);
    Lines lines;
    std::string_view line;
    cli::LineReader::Status status;
    while ((status = reader.Next(line)) == cli::LineReader::Status::Line ||
           status == cli::LineReader::Status::TooLong) {
        if (status == cli::LineReader::Status::Line)
            lines.emplace_back(line);
        else
            lines.push_back("<" + std::to_string(reader.TooLongSize()) +
                            " bytes: " + std::string(line) + ">");
    }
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

// The limit counts the line without its ending; what is over it is counted, not kept.
TEST(LineReader, LinesOverTheLimitAreCountedNotKept) {
    const std::vector<Case> cases{
        {"abcd\nabcde\nxy\n", {"abcd", "<5 bytes: abcd>", "xy"}},
        {"abcd\r\nabcde\r\n", {"abcd", "<5 bytes: abcd>"}},
        {"abc\r\r\n", {"abc\r"}},
        {"abcd\r\r\n", {"<5 bytes: abcd>"}},
        {"abcdefghijklmnop\n\n1", {"<16 bytes: abcd>", "", "1"}},
        // At the end without LF a CR is a byte of the line.
        {"abcd\r", {"<5 bytes: abcd>"}},
        {"abcdefgh", {"<8 bytes: abcd>"}},
        {std::string("ab\0cdef\n", 8), {std::string("<7 bytes: ab\0c>", 15)}},
    };
    for (const std::size_t block : {1, 2, 3, 4, 5, 6, 64, 65536})
        for (const Case &c : cases)
            EXPECT_EQ(ReadLines(c.input, block, 4), c.lines)
                << "block " << block << ": " << testing::PrintToString(c.input);
}

// Random texts of a, CR and LF against the rule: split at each LF, drop one CR before it,
// and a nonempty rest after the last LF is a line as it stands; a line over the limit gives
// its length and its first bytes.
TEST(LineReader, RandomTextsSplitAtEachLf) {
    std::mt19937 random(11);
    for (int round = 0; round < 4000; ++round) {
        std::string input;
        const std::size_t size = random() % 40;
        for (std::size_t i = 0; i < size; ++i)
            input += "ab\r\n"[random() % 4];
        const std::size_t longest = round % 2 ? cli::kLongestLine : random() % 12;
        const auto expect = [&](const std::string &line) {
            return line.size() <= longest ? line
                                          : "<" + std::to_string(line.size()) +
                                                " bytes: " + line.substr(0, longest) + ">";
        };
        Lines expected;
        std::size_t start = 0;
        for (std::size_t lf; (lf = input.find('\n', start)) != std::string::npos; start = lf + 1) {
            std::string line = input.substr(start, lf - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            expected.push_back(expect(line));
        }
        if (start < input.size())
            expected.push_back(expect(input.substr(start)));
        const std::size_t block = 1 + random() % 9;
        ASSERT_EQ(ReadLines(input, block, longest), expected)
            << "block " << block << ", longest " << longest << ": "
            << testing::PrintToString(input);
    }
}

// A line that holds a NUL byte is never said to hold none, whatever the blocks; and lines in
// input without any NUL are said to hold none once past the first block.
TEST(LineReader, NulBytesAreNeverMissed) {
    std::mt19937 random(13);
    for (int round = 0; round < 4000; ++round) {
        std::string input;
        const std::size_t size = random() % 60;
        const bool with_nul = round % 2 == 0;
        for (std::size_t i = 0; i < size; ++i)
            input +=
                std::string_view("ab\r\n\n\0", with_nul ? 6 : 5)[random() % (with_nul ? 6 : 5)];
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ASSERT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
        ::close(fds[1]);
        const std::size_t block = 1 + random() % 9;
        cli::LineReader reader(fds[0], block, 1 + random() % 12);
        std::string_view line;
        while (reader.Next(line) != cli::LineReader::Status::End) {
            if (line.find('\0') != std::string_view::npos) {
                ASSERT_TRUE(reader.MayHoldNul()) << testing::PrintToString(input);
            }
            if (!with_nul) {
                ASSERT_FALSE(reader.MayHoldNul()) << testing::PrintToString(input);
            }
        }
        ::close(fds[0]);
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
