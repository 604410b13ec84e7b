// The CLI's line reader on any bytes, through a pipe, with read blocks and a length limit
// taken from the first two bytes, against the rule: split at each LF, drop one CR before it,
// a nonempty rest after the last LF is a line as it stands, and a line over the limit comes
// back only as its length and its first bytes, never as a line; a line holding a NUL byte is
// never said to hold none.

#include "fuzz_check.h"
#include "line_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

struct Line {
    bool too_long;
    std::string text; // the line, or the bytes kept of one too long
    std::uint64_t size;
};

std::vector<Line> Model(std::string_view input, std::size_t longest) {
    std::vector<Line> lines;
    const auto add = [&](std::string_view line) {
        if (line.size() <= longest)
            lines.push_back({false, std::string(line), line.size()});
        else
            lines.push_back({true, std::string(line.substr(0, longest)), line.size()});
    };
    std::size_t start = 0;
    for (std::size_t lf; (lf = input.find('\n', start)) != std::string_view::npos; start = lf + 1) {
        std::string_view line = input.substr(start, lf - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        add(line);
    }
    if (start < input.size())
        add(input.substr(start));
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::size_t block = 1 + data[0] % 64;
    const std::size_t longest = data[1] == 255 ? cli::kLongestLine : data[1] % 48;
    const std::string_view input(reinterpret_cast<const char *>(data) + 2, size - 2);

    // The input fits in the pipe's buffer (max_len is far below it), so it is written whole
    // before the reading starts.
    int fds[2];
    FUZZ_CHECK(::pipe(fds) == 0);
    FUZZ_CHECK(::write(fds[1], input.data(), input.size()) == static_cast<ssize_t>(input.size()));
    ::close(fds[1]);

    cli::LineReader reader(fds[0], block, longest);
    const std::vector<Line> expected = Model(input, longest);
    std::size_t i = 0;
    std::string_view line;
    for (;;) {
        const auto status = reader.Next(line);
        if (status == cli::LineReader::Status::End)
            break;
        FUZZ_CHECK(status != cli::LineReader::Status::Error);
        FUZZ_CHECK(i < expected.size());
        const bool too_long = status == cli::LineReader::Status::TooLong;
        FUZZ_CHECK(too_long == expected[i].too_long);
        FUZZ_CHECK(line == expected[i].text);
        FUZZ_CHECK(!too_long || reader.TooLongSize() == expected[i].size);
        // A NUL byte is never missed, and never imagined where the input has none.
        if (line.find('\0') != std::string_view::npos)
            FUZZ_CHECK(reader.MayHoldNul());
        if (input.find('\0') == std::string_view::npos)
            FUZZ_CHECK(!reader.MayHoldNul());
        ++i;
    }
    FUZZ_CHECK(i == expected.size());
    FUZZ_CHECK(reader.Next(line) == cli::LineReader::Status::End);
    ::close(fds[0]);
    return 0;
}
