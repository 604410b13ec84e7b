#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace cli {

// The longest input quadra-cli reads. Every reader's texts fit with room to spare (the
// longest exact decimal text of a double has 1,077 characters, and a correctly rounded
// reading needs no more digits than that to decide), while a line of any length costs at
// most this much memory.
inline constexpr std::size_t kLongestLine = std::size_t{1} << 20;

// Lines of a file descriptor, one at a time, in memory bounded by `longest`: a line that lies
// whole in the read block is handed out in place, a longer one is gathered in a string that
// is reused for the next long line, and a line over `longest` is counted, not kept.
class LineReader {
  public:
    explicit LineReader(int fd, std::size_t block = std::size_t{1} << 16,
                        std::size_t longest = kLongestLine);

    enum class Status { Line, TooLong, End, Error };

    // The next line without its LF or CRLF ending; a last line without LF counts as a line.
    // The view stays valid until the next call. TooLong: the line is longer than `longest`,
    // the view holds its first `longest` bytes and TooLongSize() its whole length. On Error,
    // errno tells why.
    Status Next(std::string_view &line) {
        // Most lines lie whole in the block: those take a search and no more. The block is
        // no larger than longest + 1, so such a line is never too long.
        const char *const start = block_.get() + begin_;
        if (const void *lf = std::memchr(start, '\n', end_ - begin_)) {
            const auto length = static_cast<std::size_t>(static_cast<const char *>(lf) - start);
            begin_ += length + 1;
            line = Finish(std::string_view(start, length));
            return Status::Line;
        }
        return NextAcrossBlocks(line);
    }

    // The length of the last line reported TooLong, its ending not counted.
    std::uint64_t TooLongSize() const { return tooLongSize_; }

    // False when the last line surely holds no NUL byte: each block read is searched for one
    // once, so that the usual line, in a block without any, needs no search of its own.
    bool MayHoldNul() const { return blockHasNul_; }

    // Runs `hook` before each read of the file descriptor, that is, whenever the lines read
    // so far are used up and the next read may wait.
    void BeforeRead(std::function<void()> hook) { beforeRead_ = std::move(hook); }

  private:
    Status NextAcrossBlocks(std::string_view &line);
    Status EndGathered(std::string_view &line, bool endedByLf);
    bool Fill();

    // Only the CR of a CRLF ending goes; a last line that ends without LF keeps all its bytes.
    static std::string_view Finish(std::string_view line) {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    }

    int fd_;
    std::size_t longest_;
    std::unique_ptr<char[]> block_;
    std::size_t capacity_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    // The block holds a NUL byte, or a line gathered into it from earlier blocks did.
    bool blockHasNul_ = true;
    bool gatheredNul_ = false;
    // A line across blocks: its first longest + 1 bytes (room for a CR that may end it), its
    // whole length and its last byte.
    std::string longLine_;
    std::uint64_t gathered_ = 0;
    char last_ = 0;
    std::uint64_t tooLongSize_ = 0;
    std::function<void()> beforeRead_;
};

} // namespace cli
