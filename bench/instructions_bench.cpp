// The laboratory's flags tab without Qt, on random patterns and addends:
// - BM_InstructionRows: the 76 rows, every instruction at every width, result and flags only;
// - BM_FlagsTabTexts: what a keystroke in "+ Integer" makes the open tab write at one width,
//   every cell's text and the chosen row's conditions, with the flags line and its tooltip (the
//   tab makes a cell's tooltip only when it is pointed at; BM_FlagsCellTips makes all of them).
// No peer computes these; the times are reported as they are.

#include "bench_support.h"
#include "machine/instructions.h"
#include "views/flags_tab.h"
#include "views/tips.h"
#include "views/views.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace bench_support;

const std::vector<std::uint64_t> &Operands() {
    static const std::vector<std::uint64_t> operands = [] {
        std::mt19937_64 random(0x464C414753);
        std::vector<std::uint64_t> all(kInputCount);
        for (std::size_t i = 0; i < all.size(); ++i)
            // Every fourth one a small count, so that shifts and rotates take their usual paths.
            all[i] = i % 4 == 3 ? random() % 70 : random();
        return all;
    }();
    return operands;
}

void BM_InstructionRows(benchmark::State &state) {
    const auto &operands = Operands();
    ForEachInput(state, [&](std::size_t i) {
        const std::uint64_t a = operands[i], b = operands[(i + 1) & kMask];
        for (std::size_t op = 0; op < machine::kOpCount; ++op)
            for (const unsigned width : machine::kWidths) {
                const machine::Execution e =
                    machine::Execute(static_cast<machine::Op>(op), width, a, b, (i & 1) != 0);
                benchmark::DoNotOptimize(e);
            }
    });
}
BENCHMARK(BM_InstructionRows);

void BM_FlagsTabTexts(benchmark::State &state) {
    const auto &operands = Operands();
    ForEachInput(state, [&](std::size_t i) {
        const std::uint64_t a = operands[i], b = operands[(i + 1) & kMask];
        const auto value = std::bit_cast<std::int64_t>(a), addend = std::bit_cast<std::int64_t>(b);
        benchmark::DoNotOptimize(views::FlagsLine(views::SumFlags(value, addend)));
        benchmark::DoNotOptimize(views::FlagsTip(value, addend));
        for (std::size_t op = 0; op < machine::kOpCount; ++op)
            benchmark::DoNotOptimize(
                views::FlagsRowCells(machine::Execute(static_cast<machine::Op>(op), 64, a, b)));
        const machine::Execution chosen = machine::Execute(machine::Op::Cmp, 64, a, b);
        benchmark::DoNotOptimize(views::ConditionsTitle(chosen));
        for (std::size_t c = 0; c < machine::kConditionCount; ++c) {
            benchmark::DoNotOptimize(
                views::ConditionRowTexts(chosen, static_cast<machine::Condition>(c)));
        }
    });
}
BENCHMARK(BM_FlagsTabTexts);

void BM_FlagsCellTips(benchmark::State &state) {
    const auto &operands = Operands();
    ForEachInput(state, [&](std::size_t i) {
        const std::uint64_t a = operands[i], b = operands[(i + 1) & kMask];
        for (std::size_t op = 0; op < machine::kOpCount; ++op) {
            const machine::Execution e = machine::Execute(static_cast<machine::Op>(op), 64, a, b);
            for (std::size_t column = 0; column < views::kFlagsColumns; ++column)
                benchmark::DoNotOptimize(views::FlagsCellTip(e, column));
        }
    });
}
BENCHMARK(BM_FlagsCellTips);

} // namespace
