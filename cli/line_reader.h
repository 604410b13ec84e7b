#pragma once

#include <cstddef>
#include <cstring>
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
    Status Next(std::string_view &line) {
        // Most lines lie whole in the block: those take a search and no more.
        const char *const start = block_.get() + begin_;
        if (const void *lf = std::memchr(start, '\n', end_ - begin_)) {
            const auto length = static_cast<std::size_t>(static_cast<const char *>(lf) - start);
            begin_ += length + 1;
            line = Finish(std::string_view(start, length));
            return Status::Line;
        }
        return NextAcrossBlocks(line);
    }

    // Runs `hook` before each read of the file descriptor, that is, whenever the lines read
    // so far are used up and the next read may wait.
    void BeforeRead(std::function<void()> hook) { before_read_ = std::move(hook); }

  private:
    Status NextAcrossBlocks(std::string_view &line);
    bool Fill();

    // Only the CR of a CRLF ending goes; a last line that ends without LF keeps all its bytes.
    static std::string_view Finish(std::string_view line) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    }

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
