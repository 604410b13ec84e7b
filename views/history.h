#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

// The patterns the window has held, oldest first, and where in them the window stands: back
// and forward move as a browser's do.
namespace views {

struct HistoryEntry {
    std::uint64_t pattern;
    std::string origin; // what made the commit: "Integer", "bit 52", "Collé" ...
    std::string time;   // when, as the caller writes it
};

class History {
  public:
    static constexpr std::size_t kCapacity = 1000;

    // The history starts with the pattern the window starts with.
    explicit History(HistoryEntry start);

    // A commit that left `entry.pattern`. When that is the pattern the window stands on,
    // nothing is added; otherwise the entries after the current one are dropped, the new one
    // becomes current, and past the capacity the oldest goes. True when it was added.
    bool Record(HistoryEntry entry);

    // The pattern one step back or forward, which becomes current; nothing at either end.
    std::optional<std::uint64_t> Back();
    std::optional<std::uint64_t> Forward();

    // Makes entry `index` current, keeping every entry; nothing when there is no such entry.
    std::optional<std::uint64_t> GoTo(std::size_t index);

    std::size_t Size() const { return entries_.size(); }
    std::size_t Current() const { return current_; }
    const HistoryEntry &operator[](std::size_t index) const { return entries_[index]; }
    // Changes whenever an entry is added or dropped, not when the current one moves.
    std::uint64_t Revision() const { return revision_; }

  private:
    std::deque<HistoryEntry> entries_;
    std::size_t current_ = 0;
    std::uint64_t revision_ = 0;
};

// The laboratory's list of the entries: its columns, and the texts of an entry's row in
// their order (the time, the origin, sixteen hex digits, the double as the entry shows it).
inline constexpr std::array<std::string_view, 4> kHistoryColumns = {"Heure", "Origine",
                                                                    "Hexadécimal", "Double"};
std::array<std::string, 4> HistoryRow(const HistoryEntry &entry);
inline constexpr std::string_view kHistoryHelp =
    "Double-clic ou Entrée sur une ligne : revenir à ce motif (Alt+Gauche et Alt+Droite dans "
    "la fenêtre principale).";

} // namespace views
