#include "line_reader.h"

#include "platform.h"

#include <cerrno>
#include <cstring>

namespace cli {

namespace {
// A long line's storage is kept for the next one up to this size, and released above it
// when the next line that is not whole in the block is read.
constexpr std::size_t kKeptLongLine = std::size_t{1} << 20;
} // namespace

LineReader::LineReader(int fd, std::size_t block)
    : fd_(fd), block_(new char[block]), capacity_(block) {}

bool LineReader::Fill() {
    if (before_read_)
        before_read_();
    for (;;) {
        const long long got = ReadSome(fd_, block_.get(), capacity_);
        if (got >= 0) {
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
            at_end_ = got == 0;
            return true;
        }
        if (errno != EINTR)
            return false;
    }
}

// The way of a line that is not whole in the block: it is gathered, or the block refilled.
LineReader::Status LineReader::NextAcrossBlocks(std::string_view &line) {
    if (long_line_.capacity() > kKeptLongLine)
        std::string().swap(long_line_);
    long_line_.clear();
    bool gathering = false;
    for (;;) {
        if (begin_ == end_) {
            if (at_end_ || !Fill())
                return at_end_ ? Status::End : Status::Error;
            if (at_end_) {
                if (!gathering)
                    return Status::End;
                line = long_line_;
                return Status::Line;
            }
        }
        const char *start = block_.get() + begin_;
        const std::size_t available = end_ - begin_;
        const void *lf = std::memchr(start, '\n', available);
        if (lf == nullptr) {
            long_line_.append(start, available);
            begin_ = end_;
            gathering = true;
            continue;
        }
        const auto length = static_cast<std::size_t>(static_cast<const char *>(lf) - start);
        begin_ += length + 1;
        if (!gathering) {
            line = Finish(std::string_view(start, length));
        } else {
            long_line_.append(start, length);
            line = Finish(long_line_);
        }
        return Status::Line;
    }
}

} // namespace cli
