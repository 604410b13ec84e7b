/*
 * Splits a descriptor's bytes into lines when the search inside the current block finds no LF.
 * Fill replaces the used-up block, NextAcrossBlocks joins the pieces, and EndGathered strips the
 * CR and judges the length. A returned view points into either the block or longLine_, both of
 * which later calls overwrite.
 */
#include "line_reader.h"

#include "platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace cli {

LineReader::LineReader(int fd, std::size_t block, std::size_t longest)
    : fd_(fd), longest_(longest), capacity_(block <= longest ? block : longest + 1) {
    // Allocated here because block_ is declared before capacity_, so an initialiser would read
    // capacity_ before it is set.
    block_.reset(new char[capacity_]);
}

bool LineReader::Fill() {
    if (beforeRead_)
        beforeRead_();
    for (;;) {
        const long long got = ReadSome(fd_, block_.get(), capacity_);
        if (got >= 0) {
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
            atEnd_ = got == 0;
            const bool nul = std::memchr(block_.get(), '\0', end_) != nullptr;
            gatheredNul_ = gatheredNul_ || nul;
            blockHasNul_ = nul || gatheredNul_;
            return true;
        }
        // An interrupted read is retried without running the hook again.
        if (errno != EINTR)
            return false;
    }
}

// The way of a line that is not whole in the block: it is gathered, or the block refilled.
LineReader::Status LineReader::NextAcrossBlocks(std::string_view &line) {
    longLine_.clear();
    gathered_ = 0;
    // What this line takes from the blocks before the one it ends in.
    gatheredNul_ = blockHasNul_ && begin_ != end_;
    for (;;) {
        if (begin_ == end_) {
            if (atEnd_ || !Fill())
                return atEnd_ ? Status::End : Status::Error;
            if (atEnd_) {
                if (gathered_ == 0)
                    return Status::End;
                return EndGathered(line, false);
            }
        }
        const char *start = block_.get() + begin_;
        const std::size_t available = end_ - begin_;
        const void *lf = std::memchr(start, '\n', available);
        const std::size_t length =
            lf ? static_cast<std::size_t>(static_cast<const char *>(lf) - start) : available;
        // With nothing gathered, a line found whole after a refill is still handed out in place.
        if (lf && gathered_ == 0) {
            begin_ += length + 1;
            line = Finish(std::string_view(start, length));
            return Status::Line;
        }
        // Past longest + 1 bytes only the length and the last byte are kept.
        if (longLine_.size() <= longest_)
            longLine_.append(start, std::min(length, longest_ + 1 - longLine_.size()));
        gathered_ += length;
        // An LF that opens a block gives length 0, so last_ must keep the CR that ended the block
        // before.
        if (length != 0)
            last_ = start[length - 1];
        if (!lf) {
            begin_ = end_;
            continue;
        }
        begin_ += length + 1;
        return EndGathered(line, true);
    }
}

LineReader::Status LineReader::EndGathered(std::string_view &line, bool endedByLf) {
    // Callers ensure gathered_ is not 0, so last_ belongs to this line and the subtraction cannot
    // wrap. With longest_ 4, "abcd" CR LF gathers 5 and fits as 4, while "abcde" LF is too long.
    const std::uint64_t size = gathered_ - (endedByLf && last_ == '\r' ? 1 : 0);
    if (size <= longest_) {
        line = std::string_view(longLine_.data(), static_cast<std::size_t>(size));
        return Status::Line;
    }
    tooLongSize_ = size;
    line = std::string_view(longLine_.data(), longest_);
    return Status::TooLong;
}

} // namespace cli
