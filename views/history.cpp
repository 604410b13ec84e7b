/*
 * Keeps a bounded browser-like history in a deque, with an index for the current entry. The
 * constructor stores the first entry, so entries_[current_] is valid in the later calls.
 */
#include "history.h"

#include "numtext/int_text.h"
#include "numtext/number_format.h"
#include "numtext/real_text.h"

#include <utility>

namespace views {

History::History(HistoryEntry start) {
    entries_.push_back(std::move(start));
}

bool History::Record(HistoryEntry entry) {
    if (entry.pattern == entries_[current_].pattern)
        return false;
    // With entries 0 to 5 and the current one at 2, this drops 3 to 5.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(current_) + 1, entries_.end());
    entries_.push_back(std::move(entry));
    if (entries_.size() > kCapacity)
        entries_.pop_front();
    // Taken after pop_front, which shifts the indexes: 1001 entries become 1000 and the current
    // one is 999.
    current_ = entries_.size() - 1;
    ++revision_;
    return true;
}

std::optional<std::uint64_t> History::Back() {
    if (current_ == 0)
        return std::nullopt;
    return entries_[--current_].pattern;
}

std::optional<std::uint64_t> History::Forward() {
    return GoTo(current_ + 1);
}

std::optional<std::uint64_t> History::GoTo(std::size_t index) {
    if (index >= entries_.size())
        return std::nullopt;
    current_ = index;
    return entries_[current_].pattern;
}

std::array<std::string, 4> HistoryRow(const HistoryEntry &entry) {
    return {entry.time, entry.origin, numtext::HexDigits(entry.pattern, 16),
            numtext::RealText(entry.pattern, numtext::kWindowFormat)};
}

} // namespace views
