#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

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

    // Runs `hook` before each read of the file descriptor, that is, whenever the lines read
    // so far are used up and the next read may wait.
    void BeforeRead(std::function<void()> hook) { before_read_ = std::move(hook); }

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
    std::function<void()> before_read_;
};

} // namespace cli
