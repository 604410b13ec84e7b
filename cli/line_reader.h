#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace cli {

// Lines of a file descriptor, one at a time, in memory bounded by the longest line: a line
// that lies whole in the read block is handed out in place, a longer one is gathered in a
// string that is reused for the next long line.
class LineReader {
  public:
    explicit LineReader(int fd, std::size_t block = std::size_t{1} << 16);

    enum class Status { Line, End, Error };

    // The next line without its LF or CRLF ending; a last line without LF counts as a line.
    // The view stays valid until the next call. On Error, errno tells why.
    Status Next(std::string_view &line);

  private:
    bool Fill();
    static std::string_view Finish(std::string_view line);

    int fd_;
    std::unique_ptr<char[]> block_;
    std::size_t capacity_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool at_end_ = false;
    std::string long_line_;
};

} // namespace cli
