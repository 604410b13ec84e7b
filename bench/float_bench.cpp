// The floating-point laboratory's costs, on the same operands in the same run:
// - BM_FloatExact/<op>/<set>: the exact result's text and the error in ulps of one operation,
//   the result given (the part that must stay within 2 µs);
// - BM_FloatOperate/<op>/<set>: the processor's operation under a rounding mode, with its
//   mode and flag calls, beside BM_FloatPlain/<op>/<set>, the bare operation;
// on "everyday" values (1 to 6 significant digits, decimal exponents -5 to 10, either sign)
// and "random" finite patterns (every exponent equally often, so the exact texts run from a
// few digits to over two thousand).

#include "bench_support.h"
#include "machine/float_ops.h"

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace bench_support;

struct Operands {
    std::uint64_t a, b, c;
};

std::uint64_t Everyday(std::mt19937_64 &random) {
    const double digits = static_cast<double>(1 + random() % 999999);
    const int exponent = static_cast<int>(random() % 16) - 5 - 6;
    const double value = digits * std::pow(10.0, exponent);
    return std::bit_cast<std::uint64_t>(random() % 2 == 0 ? value : -value);
}

std::uint64_t RandomFinite(std::mt19937_64 &random) {
    for (;;) {
        const std::uint64_t bits = random();
        if ((bits & 0x7FF0000000000000) != 0x7FF0000000000000)
            return bits;
    }
}

// Roots of positive values only, as a negative one has no exact side to measure.
const std::vector<Operands> &Inputs(bool everyday, machine::FloatOp op) {
    static std::array<std::vector<Operands>, 2 * machine::kFloatOpCount> sets;
    std::vector<Operands> &set = sets[2 * static_cast<std::size_t>(op) + (everyday ? 1 : 0)];
    if (set.empty()) {
        std::mt19937_64 random(0x464C4F4154 + static_cast<std::uint64_t>(op));
        const auto next = [&] { return everyday ? Everyday(random) : RandomFinite(random); };
        for (std::size_t i = 0; i < kInputCount; ++i) {
            Operands o{next(), next(), next()};
            if (op == machine::FloatOp::Sqrt)
                o.a &= ~(std::uint64_t{1} << 63);
            set.push_back(o);
        }
    }
    return set;
}

void BM_FloatExact(benchmark::State &state, machine::FloatOp op, bool everyday) {
    const auto &inputs = Inputs(everyday, op);
    std::vector<std::uint64_t> results;
    for (const Operands &o : inputs)
        results.push_back(machine::Operate(op, machine::Rounding::Nearest, o.a, o.b, o.c).bits);
    char exact[numtext::kExactResultTextMax], error[numtext::kUlpErrorTextMax];
    std::size_t i = 0;
    for (auto _ : state) {
        const Operands &o = inputs[i];
        benchmark::DoNotOptimize(numtext::ExactResultText(op, o.a, o.b, o.c, exact));
        benchmark::DoNotOptimize(numtext::UlpErrorText(op, o.a, o.b, o.c, results[i], error));
        KeepBuffer(exact);
        KeepBuffer(error);
        i = (i + 1) & kMask;
    }
}

void BM_FloatOperate(benchmark::State &state, machine::FloatOp op, bool everyday) {
    const auto &inputs = Inputs(everyday, op);
    std::size_t i = 0;
    for (auto _ : state) {
        const Operands &o = inputs[i];
        benchmark::DoNotOptimize(machine::Operate(op, machine::Rounding::Up, o.a, o.b, o.c));
        i = (i + 1) & kMask;
    }
}

double Plain(machine::FloatOp op, double a, double b, double c) {
    switch (op) {
    case machine::FloatOp::Add:
        return a + b;
    case machine::FloatOp::Sub:
        return a - b;
    case machine::FloatOp::Mul:
        return a * b;
    case machine::FloatOp::Div:
        return a / b;
    case machine::FloatOp::Sqrt:
        return std::sqrt(a);
    case machine::FloatOp::Fma:
        return std::fma(a, b, c);
    }
    return a;
}

void BM_FloatPlain(benchmark::State &state, machine::FloatOp op, bool everyday) {
    const auto &inputs = Inputs(everyday, op);
    std::size_t i = 0;
    for (auto _ : state) {
        const Operands &o = inputs[i];
        benchmark::DoNotOptimize(Plain(op, std::bit_cast<double>(o.a), std::bit_cast<double>(o.b),
                                       std::bit_cast<double>(o.c)));
        i = (i + 1) & kMask;
    }
}

const bool kRegistered = [] {
    for (int index = 0; index < machine::kFloatOpCount; ++index) {
        const auto op = static_cast<machine::FloatOp>(index);
        for (const bool everyday : {true, false}) {
            const std::string suffix = std::string("/") + std::string(machine::FloatOpName(op)) +
                                       (everyday ? "/everyday" : "/random");
            benchmark::RegisterBenchmark(("BM_FloatExact" + suffix).c_str(), BM_FloatExact, op,
                                         everyday);
            benchmark::RegisterBenchmark(("BM_FloatOperate" + suffix).c_str(), BM_FloatOperate, op,
                                         everyday);
            benchmark::RegisterBenchmark(("BM_FloatPlain" + suffix).c_str(), BM_FloatPlain, op,
                                         everyday);
        }
    }
    return true;
}();

} // namespace
