/*
 * Checks the undo history of committed patterns: a list of entries with a current position. Record
 * adds after the position and drops what lay ahead, while Back, Forward and GoTo move the position
 * and leave the entries alone. Small cases fix each rule, including the ends, the capacity and the
 * revision counter that tells a list to rebuild. The last test then mixes the operations at random
 * and compares every step with a simple model.
 */
#include "views/history.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using views::History;
using views::HistoryEntry;

// The time is constant because the tests built on this helper compare patterns and origins, not
// times.
HistoryEntry Entry(std::uint64_t pattern, const char *origin = "Integer") {
    return {pattern, origin, "12:00:00"};
}

std::vector<std::uint64_t> Patterns(const History &history) {
    std::vector<std::uint64_t> patterns;
    for (std::size_t i = 0; i < history.Size(); ++i)
        patterns.push_back(history[i].pattern);
    return patterns;
}

TEST(History, UnchangedPatternAddsNothing) {
    History history(Entry(0, "Départ"));
    EXPECT_FALSE(history.Record(Entry(0)));
    EXPECT_TRUE(history.Record(Entry(42)));
    // A different origin does not make a new entry: the pattern alone decides, and the entry keeps
    // its first origin.
    EXPECT_FALSE(history.Record(Entry(42, "bit 3")));
    EXPECT_EQ(Patterns(history), (std::vector<std::uint64_t>{0, 42}));
    EXPECT_EQ(history[1].origin, "Integer");
}

TEST(History, BackForwardAndTheirEnds) {
    History history(Entry(0));
    history.Record(Entry(1));
    history.Record(Entry(2));
    // A move past either end returns nothing and leaves the position where it was, as the Forward
    // after the failed Back shows by reaching entry 1.
    EXPECT_EQ(history.Forward(), std::nullopt);
    EXPECT_EQ(history.Back(), 1u);
    EXPECT_EQ(history.Back(), 0u);
    EXPECT_EQ(history.Back(), std::nullopt);
    EXPECT_EQ(history.Current(), 0u);
    EXPECT_EQ(history.Forward(), 1u);
    EXPECT_EQ(history.Size(), 3u);
}

// Back to an entry, the pattern it holds again adds nothing; another one drops what was ahead.
TEST(History, NewCommitAfterBackDropsTheForwardPart) {
    History history(Entry(0));
    history.Record(Entry(1));
    history.Record(Entry(2));
    history.Back();
    // The position is on pattern 1, so recording 1 is no change and entry 2 stays reachable.
    // Recording 7 then replaces it.
    EXPECT_FALSE(history.Record(Entry(1)));
    EXPECT_EQ(history.Size(), 3u);
    EXPECT_TRUE(history.Record(Entry(7)));
    EXPECT_EQ(Patterns(history), (std::vector<std::uint64_t>{0, 1, 7}));
    EXPECT_EQ(history.Forward(), std::nullopt);
}

TEST(History, GoToKeepsEveryEntry) {
    History history(Entry(0));
    history.Record(Entry(1));
    history.Record(Entry(2));
    EXPECT_EQ(history.GoTo(0), 0u);
    // Index 3 equals the size, the first one out of range. The refused jump must not move the
    // position.
    EXPECT_EQ(history.GoTo(3), std::nullopt);
    EXPECT_EQ(history.Current(), 0u);
    EXPECT_EQ(history.Size(), 3u);
    EXPECT_EQ(history.Forward(), 1u);
}

TEST(History, CapacityDropsTheOldest) {
    History history(Entry(0));
    // With the starting entry this makes kCapacity + 6 entries, so the six oldest, patterns 0 to
    // 5, are dropped and pattern 6 comes first.
    for (std::uint64_t pattern = 1; pattern <= History::kCapacity + 5; ++pattern)
        history.Record(Entry(pattern));
    EXPECT_EQ(history.Size(), History::kCapacity);
    EXPECT_EQ(history[0].pattern, 6u);
    EXPECT_EQ(history.Current(), History::kCapacity - 1);
    std::size_t backs = 0;
    // Walking back to the start proves that the position was shifted along with the entries when
    // the oldest were dropped.
    while (history.Back())
        ++backs;
    EXPECT_EQ(backs, History::kCapacity - 1);
}

// The list shows the double as the entry does: fifteen digits, E notation, Nan.
TEST(History, RowTexts) {
    using Row = std::array<std::string, 4>;
    // The pattern is shown in full beside the rounded decimal, because fifteen digits can give two
    // neighbouring doubles the same text.
    EXPECT_EQ(views::HistoryRow({0x3FB999999999999A, "Collé", "18:02:03"}),
              (Row{"18:02:03", "Collé", "3FB999999999999A", "0.1"}));
    EXPECT_EQ(views::HistoryRow({0xFFFFFFFFFFFFFFFF, "Integer", "00:00:00"}),
              (Row{"00:00:00", "Integer", "FFFFFFFFFFFFFFFF", "Nan"}));
    EXPECT_EQ(views::HistoryRow({0x7FEFFFFFFFFFFFFF, "bit 0", "23:59:59"}),
              (Row{"23:59:59", "bit 0", "7FEFFFFFFFFFFFFF", "1.79769313486232E308"}));
}

// The list is rebuilt when the revision moves: on every entry added, also at the cap, and
// never for a move through the entries.
TEST(History, RevisionFollowsTheEntriesOnly) {
    History history(Entry(0));
    std::uint64_t revision = history.Revision();
    // The loop goes past the capacity, where the size stops changing and could no longer reveal
    // that the list has a new entry.
    for (std::uint64_t pattern = 1; pattern <= History::kCapacity + 2; ++pattern) {
        history.Record(Entry(pattern));
        EXPECT_NE(history.Revision(), revision);
        revision = history.Revision();
    }
    // This repeats the last pattern recorded, so it adds nothing and must not move the revision.
    history.Record(Entry(History::kCapacity + 2));
    history.Back();
    history.Forward();
    history.GoTo(3);
    EXPECT_EQ(history.Revision(), revision);
}

// Random walks against the plainest model: a list, an index, and the rules written out.
TEST(History, RandomWalksAgreeWithAListAndAnIndex) {
    // The fixed seed makes a failing walk repeatable.
    std::mt19937_64 random(20);
    for (int walk = 0; walk < 200; ++walk) {
        History history(Entry(0));
        std::vector<std::uint64_t> model{0};
        std::size_t at = 0;
        for (int step = 0; step < 3000; ++step) {
            const auto choice = random() % 8;
            if (choice < 4) {
                // Few patterns, so that unchanged commits come often.
                const std::uint64_t pattern = random() % 6;
                const bool added = model[at] != pattern;
                if (added) {
                    // The part ahead is cut before the push and the cap is applied after it, so
                    // the position is recomputed last: it is the final index whether or not the
                    // oldest entry was erased.
                    model.resize(at + 1);
                    model.push_back(pattern);
                    if (model.size() > History::kCapacity)
                        model.erase(model.begin());
                    at = model.size() - 1;
                }
                ASSERT_EQ(history.Record(Entry(pattern)), added);
            } else if (choice < 6) {
                // The model's position moves inside the expression, and stays put at the end of
                // the list, before the real history is asked.
                const std::optional<std::uint64_t> back =
                    at == 0 ? std::nullopt : std::optional<std::uint64_t>(model[--at]);
                ASSERT_EQ(history.Back(), back);
            } else if (choice < 7) {
                const std::optional<std::uint64_t> forward =
                    at + 1 == model.size() ? std::nullopt
                                           : std::optional<std::uint64_t>(model[++at]);
                ASSERT_EQ(history.Forward(), forward);
            } else {
                // The range includes one index past the end, so refused jumps are tried too.
                const std::size_t index = random() % (model.size() + 1);
                if (index < model.size())
                    at = index;
                ASSERT_EQ(history.GoTo(index).has_value(), index < model.size());
            }
            ASSERT_EQ(history.Current(), at);
        }
        // Positions are compared after every step but the contents once per walk, which keeps the
        // long walks cheap.
        ASSERT_EQ(Patterns(history), model);
    }
}

} // namespace
