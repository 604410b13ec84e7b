#include "instructions.h"

#include "numtext/int_text.h"
#include "numtext/product.h"

#include <bit>

namespace machine {
namespace {

constexpr std::uint64_t Mask(unsigned width) noexcept {
    return width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

constexpr FlagState Bit(bool set) noexcept {
    return set ? FlagState::Set : FlagState::Clear;
}

// Even parity of the low byte, whatever the width.
constexpr bool Parity(std::uint64_t result) noexcept {
    return std::popcount(result & 0xFF) % 2 == 0;
}

class Builder {
  public:
    explicit Builder(Execution &execution)
        : e_(execution), top_(std::uint64_t{1} << (e_.width - 1)) {}

    void Set(Flag flag, FlagState state) { e_.flags[static_cast<std::size_t>(flag)] = state; }
    void Set(Flag flag, bool value) { Set(flag, Bit(value)); }

    // ZF, SF and PF as the stored result gives them.
    void ResultFlags() {
        Set(Flag::ZF, e_.result == 0);
        Set(Flag::SF, (e_.result & top_) != 0);
        Set(Flag::PF, Parity(e_.result));
    }

    // x + y (+ carry) and x - y (- borrow) at W bits, every flag set. Bit 4 of a sum or
    // difference is x4 ^ y4 ^ the carry or borrow that crossed from bit 3, hence AF. A signed
    // overflow makes the result's sign differ from x's where y's sign agrees with x's (sum)
    // or differs from it (difference); with the carry in as well, the true result still fits
    // whenever the signs let it, so the test is unchanged.
    void Sum(std::uint64_t x, std::uint64_t y, bool carry) {
        const std::uint64_t partial = (x + y) & Mask(e_.width);
        e_.result = (partial + (carry ? 1 : 0)) & Mask(e_.width);
        const bool carryOut = partial < x || e_.result < partial;
        Set(Flag::CF, carryOut);
        Set(Flag::OF, (~(x ^ y) & (x ^ e_.result) & top_) != 0);
        Set(Flag::AF, ((x ^ y ^ e_.result) & 0x10) != 0);
        ResultFlags();
    }
    void Difference(std::uint64_t x, std::uint64_t y, bool borrow) {
        e_.result = (x - y - (borrow ? 1 : 0)) & Mask(e_.width);
        Set(Flag::CF, x < y || (borrow && x == y));
        Set(Flag::OF, ((x ^ y) & (x ^ e_.result) & top_) != 0);
        Set(Flag::AF, ((x ^ y ^ e_.result) & 0x10) != 0);
        ResultFlags();
    }

    void Logic(std::uint64_t result) {
        e_.result = result;
        Set(Flag::CF, false);
        Set(Flag::OF, false);
        Set(Flag::AF, FlagState::Undefined);
        ResultFlags();
    }

    // A shift by a nonzero count: CF is the last bit out, when the manuals define it; OF is
    // defined for a count of 1 only.
    void Shift(std::uint64_t result, std::optional<bool> lastOut, bool ofAtOne) {
        e_.result = result;
        Set(Flag::CF, lastOut ? Bit(*lastOut) : FlagState::Undefined);
        Set(Flag::OF, e_.count == 1 ? Bit(ofAtOne) : FlagState::Undefined);
        Set(Flag::AF, FlagState::Undefined);
        ResultFlags();
    }

    // A rotate by a nonzero count touches CF and OF only.
    void Rotate(std::uint64_t result, bool carry, bool ofAtOne) {
        e_.result = result;
        Set(Flag::CF, carry);
        Set(Flag::OF, e_.count == 1 ? Bit(ofAtOne) : FlagState::Undefined);
    }

    // The widening products define only CF and OF, both telling whether the high half holds
    // more than the low half's sign or zero extension.
    void Product(std::uint64_t low, std::uint64_t high, bool overflows) {
        e_.result = low;
        e_.high = high;
        e_.hasHigh = true;
        e_.flags.fill(FlagState::Undefined);
        Set(Flag::CF, overflows);
        Set(Flag::OF, overflows);
    }

    std::uint64_t Top() const { return top_; }

  private:
    Execution &e_;
    std::uint64_t top_;
};

} // namespace

std::optional<Op> OpNamed(std::string_view name) noexcept {
    for (const OpInfo &info : kOps)
        if (info.name == name)
            return info.op;
    return std::nullopt;
}

Execution Execute(Op op, unsigned width, std::uint64_t pattern, std::uint64_t addend,
                  bool carryIn) noexcept {
    if (!IsWidth(width))
        width = 64;
    const std::uint64_t mask = Mask(width);
    Execution e{};
    e.op = op;
    e.width = width;
    e.carryIn = InfoOf(op).takesCarry && carryIn;
    e.usesB = InfoOf(op).usesB;
    e.a = pattern & mask;
    e.b = e.usesB ? addend & mask : 0;
    e.flags.fill(FlagState::Unchanged);
    Builder build(e);
    const std::uint64_t a = e.a, b = e.b;

    if (HasCount(op)) {
        e.hasCount = true;
        // The processor masks CL to 5 bits, or 6 for a 64-bit operand, before anything else;
        // a masked count of 0 leaves the operand and every flag alone.
        e.count = static_cast<unsigned>(b & (width == 64 ? 0x3F : 0x1F));
        e.result = a;
        if (e.count == 0)
            return e;
    }
    const unsigned count = e.count;
    const std::uint64_t top = build.Top();

    switch (op) {
    case Op::Add:
        build.Sum(a, b, false);
        break;
    case Op::Adc:
        build.Sum(a, b, e.carryIn);
        break;
    case Op::Sub:
    case Op::Cmp:
        build.Difference(a, b, false);
        break;
    case Op::Sbb:
        build.Difference(a, b, e.carryIn);
        break;
    case Op::And:
    case Op::Test:
        build.Logic(a & b);
        break;
    case Op::Or:
        build.Logic(a | b);
        break;
    case Op::Xor:
        build.Logic(a ^ b);
        break;
    case Op::Neg:
        // 0 - A: a borrow unless A is 0, an overflow for the most negative A only.
        build.Difference(0, a, false);
        break;
    case Op::Inc:
    case Op::Dec:
        // The same sums as add and sub of 1, except that CF keeps its value, so that a loop
        // counter can step between the words of a multi-word addition.
        if (op == Op::Inc)
            build.Sum(a, 1, false);
        else
            build.Difference(a, 1, false);
        build.Set(Flag::CF, FlagState::Unchanged);
        break;
    case Op::Shl: {
        // Counts of W or more (possible below 32 bits) shift every bit out.
        const std::uint64_t result = count < width ? (a << count) & mask : 0;
        const std::optional<bool> lastOut =
            count < width ? std::optional<bool>(((a >> (width - count)) & 1) != 0) : std::nullopt;
        build.Shift(result, lastOut, ((result & top) != 0) != lastOut.value_or(false));
        break;
    }
    case Op::Shr: {
        const std::uint64_t result = count < width ? a >> count : 0;
        const std::optional<bool> lastOut =
            count < width ? std::optional<bool>(((a >> (count - 1)) & 1) != 0) : std::nullopt;
        build.Shift(result, lastOut, (a & top) != 0);
        break;
    }
    case Op::Sar: {
        // Sign-extended to 64 bits, A shifts by up to 31 places at 8 and 16 bits as well, the
        // sign filling in behind: every bit shifted out past the operand is the sign again.
        const std::int64_t value = numtext::SignExtended(a, width);
        const auto result = static_cast<std::uint64_t>(value >> count) & mask;
        build.Shift(result, ((value >> (count - 1)) & 1) != 0, false);
        break;
    }
    case Op::Rol: {
        // The masked count turns the operand by count mod W places; CF still changes when that
        // is no turn at all (8 or 16 bits by a multiple of W).
        const unsigned turn = count % width;
        const std::uint64_t result = turn == 0 ? a : ((a << turn) | (a >> (width - turn))) & mask;
        const bool carry = (result & 1) != 0;
        build.Rotate(result, carry, ((result & top) != 0) != carry);
        break;
    }
    case Op::Ror: {
        const unsigned turn = count % width;
        const std::uint64_t result = turn == 0 ? a : ((a >> turn) | (a << (width - turn))) & mask;
        const bool carry = (result & top) != 0;
        build.Rotate(result, carry, carry != ((result & (top >> 1)) != 0));
        break;
    }
    case Op::Mul: {
        if (width == 64) {
            const auto product = numtext::MulFull(a, b);
            build.Product(product.lo, product.hi, product.hi != 0);
        } else {
            // Both factors below 2^32: the product fits in 64 bits.
            const std::uint64_t product = a * b;
            const std::uint64_t high = (product >> width) & mask;
            build.Product(product & mask, high, high != 0);
        }
        break;
    }
    case Op::Imul: {
        if (width == 64) {
            // The signed high half is the unsigned one less B for a negative A (read as
            // A + 2^64) and less A for a negative B.
            const auto product = numtext::MulFull(a, b);
            const std::uint64_t high =
                product.hi - ((a & top) != 0 ? b : 0) - ((b & top) != 0 ? a : 0);
            const std::uint64_t extension = (product.lo & top) != 0 ? mask : 0;
            build.Product(product.lo, high, high != extension);
        } else {
            // Both factors within ±2^31: the product fits in a signed 64-bit integer.
            const std::int64_t product =
                numtext::SignExtended(a, width) * numtext::SignExtended(b, width);
            const auto bits = static_cast<std::uint64_t>(product);
            build.Product(bits & mask, (bits >> width) & mask,
                          product != numtext::SignExtended(bits & mask, width));
        }
        break;
    }
    }
    return e;
}

Truth Evaluate(Condition condition, const FlagStates &flags) noexcept {
    // Three-valued logic over the flags: one that holds no known value is unknown; "or" holds
    // as soon as one side holds, and is unknown only when neither holds and one is unknown.
    const auto state = [&flags](Flag flag) {
        switch (flags[static_cast<std::size_t>(flag)]) {
        case FlagState::Set:
            return Truth::True;
        case FlagState::Clear:
            return Truth::False;
        case FlagState::Undefined:
        case FlagState::Unchanged:
            break;
        }
        return Truth::Unknown;
    };
    const auto either = [](Truth a, Truth b) {
        if (a == Truth::True || b == Truth::True)
            return Truth::True;
        return a == Truth::Unknown || b == Truth::Unknown ? Truth::Unknown : Truth::False;
    };
    const auto differ = [](Truth a, Truth b) {
        if (a == Truth::Unknown || b == Truth::Unknown)
            return Truth::Unknown;
        return a != b ? Truth::True : Truth::False;
    };

    // Each pair's even condition; the odd one is its negation.
    Truth holds = Truth::Unknown;
    switch (condition) {
    case Condition::O:
    case Condition::NO:
        holds = state(Flag::OF);
        break;
    case Condition::B:
    case Condition::AE:
        holds = state(Flag::CF);
        break;
    case Condition::E:
    case Condition::NE:
        holds = state(Flag::ZF);
        break;
    case Condition::BE:
    case Condition::A:
        holds = either(state(Flag::CF), state(Flag::ZF));
        break;
    case Condition::S:
    case Condition::NS:
        holds = state(Flag::SF);
        break;
    case Condition::P:
    case Condition::NP:
        holds = state(Flag::PF);
        break;
    case Condition::L:
    case Condition::GE:
        holds = differ(state(Flag::SF), state(Flag::OF));
        break;
    case Condition::LE:
    case Condition::G:
        holds = either(state(Flag::ZF), differ(state(Flag::SF), state(Flag::OF)));
        break;
    }
    if (holds == Truth::Unknown)
        return Truth::Unknown;
    const bool negated = (static_cast<unsigned>(condition) & 1) != 0;
    return (holds == Truth::True) != negated ? Truth::True : Truth::False;
}

} // namespace machine
