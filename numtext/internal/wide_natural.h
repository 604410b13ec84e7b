#pragma once

// A natural number of up to 32 x Capacity bits in a fixed array, for the exact results of
// the floating-point laboratory: sums and products of binary64 values span thousands of
// bits, and their decimal digits and rounding errors must be found without allocation.
// 32-bit limbs keep every partial product and every division inside 64 bits, so that the
// same code is exact on every compiler.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace numtext::internal {

// Only the limbs below size_ are ever read, so that a number is made and copied in the time
// its own limbs take, not its capacity's: the limbs above are left uninitialised.
template <std::size_t Capacity> class WideNatural {
  public:
    constexpr WideNatural() noexcept {}
    constexpr WideNatural(const WideNatural &other) noexcept : size_(other.size_) {
        std::copy_n(other.limbs_.begin(), size_, limbs_.begin());
    }
    constexpr WideNatural &operator=(const WideNatural &other) noexcept {
        size_ = other.size_;
        std::copy_n(other.limbs_.begin(), size_, limbs_.begin());
        return *this;
    }

    // hi x 2^64 + lo.
    static constexpr WideNatural Of(std::uint64_t hi, std::uint64_t lo) noexcept {
        WideNatural n;
        n.limbs_[0] = static_cast<std::uint32_t>(lo);
        n.limbs_[1] = static_cast<std::uint32_t>(lo >> 32);
        n.limbs_[2] = static_cast<std::uint32_t>(hi);
        n.limbs_[3] = static_cast<std::uint32_t>(hi >> 32);
        n.size_ = 4;
        n.Trim();
        return n;
    }

    constexpr bool IsZero() const noexcept { return size_ == 0; }
    constexpr std::size_t BitLength() const noexcept {
        return size_ == 0 ? 0 : 32 * (size_ - 1) + std::bit_width(limbs_[size_ - 1]);
    }
    constexpr std::size_t TrailingZeros() const noexcept {
        std::size_t i = 0;
        while (i < size_ && limbs_[i] == 0)
            ++i;
        return i == size_ ? 0 : 32 * i + static_cast<std::size_t>(std::countr_zero(limbs_[i]));
    }
    // The lowest 64 bits.
    constexpr std::uint64_t Low64() const noexcept {
        return std::uint64_t{Limb(1)} << 32 | Limb(0);
    }

    friend constexpr int Compare(const WideNatural &x, const WideNatural &y) noexcept {
        if (x.size_ != y.size_)
            return x.size_ < y.size_ ? -1 : 1;
        for (std::size_t i = x.size_; i-- > 0;)
            if (x.limbs_[i] != y.limbs_[i])
                return x.limbs_[i] < y.limbs_[i] ? -1 : 1;
        return 0;
    }

    constexpr void Add(const WideNatural &y) noexcept {
        const std::size_t size = std::max(size_, y.size_);
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < size; ++i) {
            carry += std::uint64_t{Limb(i)} + y.Limb(i);
            limbs_[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        size_ = size;
        if (carry != 0)
            limbs_[size_++] = 1;
    }

    // *this - y, for y not above *this.
    constexpr void Subtract(const WideNatural &y) noexcept {
        std::uint64_t borrow = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            const std::uint64_t t = std::uint64_t{limbs_[i]} - y.Limb(i) - borrow;
            limbs_[i] = static_cast<std::uint32_t>(t);
            borrow = t >> 63;
        }
        Trim();
    }

    // Times 2^count; the caller's capacity holds the result and one limb more.
    constexpr void ShiftLeft(std::size_t count) noexcept {
        if (size_ == 0 || count == 0)
            return;
        const std::size_t whole = count / 32;
        const unsigned part = count % 32;
        if (part == 0) {
            for (std::size_t i = size_; i-- > 0;)
                limbs_[i + whole] = limbs_[i];
            limbs_[size_ + whole] = 0;
        } else {
            limbs_[size_ + whole] = limbs_[size_ - 1] >> (32 - part);
            for (std::size_t i = size_ - 1; i > 0; --i)
                limbs_[i + whole] = limbs_[i] << part | limbs_[i - 1] >> (32 - part);
            limbs_[whole] = limbs_[0] << part;
        }
        std::fill(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole), 0u);
        size_ += whole + 1;
        Trim();
    }

    // Drops the lowest `count` bits; whether any of them was 1.
    constexpr bool ShiftRight(std::size_t count) noexcept {
        if (count == 0)
            return false;
        const bool lost = size_ != 0 && TrailingZeros() < count;
        const std::size_t whole = count / 32;
        if (whole >= size_) {
            size_ = 0;
            return lost;
        }
        const int part = static_cast<int>(count % 32);
        const std::size_t size = size_ - whole;
        for (std::size_t i = 0; i < size; ++i) {
            std::uint32_t v = limbs_[i + whole] >> part;
            if (part != 0 && i + whole + 1 < size_)
                v |= limbs_[i + whole + 1] << (32 - part);
            limbs_[i] = v;
        }
        size_ = size;
        Trim();
        return lost;
    }

    constexpr void Multiply(std::uint32_t factor) noexcept { MultiplyAdd(factor, 0); }

    // Times factor, plus addend: a number's decimal digits taken in nine at a time.
    constexpr void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) noexcept {
        std::uint64_t carry = addend;
        for (std::size_t i = 0; i < size_; ++i) {
            carry += std::uint64_t{limbs_[i]} * factor;
            limbs_[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0)
            limbs_[size_++] = static_cast<std::uint32_t>(carry);
    }

    // 5^13 is the largest power of five below 2^32.
    constexpr void MultiplyByFives(int count) noexcept {
        for (; count >= 13; count -= 13)
            Multiply(1220703125);
        std::uint32_t rest = 1;
        for (; count > 0; --count)
            rest *= 5;
        Multiply(rest);
    }

    // For a number below 2^bits: times factor, the part from 2^bits up returned and the part
    // below kept. Limbs that are zero at the bottom stay zero and are stepped over, as a
    // fraction's digits are taken out by multiplying it by powers of ten again and again.
    constexpr std::uint32_t MultiplyBelow(std::uint32_t factor, std::size_t bits) noexcept {
        std::size_t from = 0;
        while (from < size_ && limbs_[from] == 0)
            ++from;
        std::uint64_t carry = 0;
        for (std::size_t i = from; i < size_; ++i) {
            carry += std::uint64_t{limbs_[i]} * factor;
            limbs_[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0)
            limbs_[size_++] = static_cast<std::uint32_t>(carry);
        // The high part lies below factor < 2^32, in the limbs at bits / 32 and after it.
        const std::size_t whole = bits / 32;
        const unsigned part = bits % 32;
        const std::uint64_t window = std::uint64_t{Limb(whole + 1)} << 32 | Limb(whole);
        const auto high = static_cast<std::uint32_t>(window >> part);
        if (size_ > whole) {
            size_ = whole + 1;
            limbs_[whole] &= (std::uint32_t{1} << part) - 1;
            Trim();
        }
        return high;
    }

    // Divides in place by a divisor below 2^32; returns the remainder.
    constexpr std::uint32_t Divide(std::uint32_t divisor) noexcept {
        std::uint64_t remainder = 0;
        for (std::size_t i = size_; i-- > 0;) {
            const std::uint64_t current = remainder << 32 | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        Trim();
        return static_cast<std::uint32_t>(remainder);
    }

    // Divides in place by a divisor below 2^53; whether the remainder is not zero. The limbs
    // are taken in pieces of at most 11 bits, so that the remainder, below 2^53, shifted by a
    // piece stays below 2^64.
    constexpr bool DivideWide(std::uint64_t divisor) noexcept {
        std::uint64_t remainder = 0;
        for (std::size_t i = size_; i-- > 0;) {
            std::uint32_t quotient = 0;
            int left = 32;
            for (const int width : {10, 11, 11}) {
                left -= width;
                const std::uint64_t current =
                    remainder << width | ((limbs_[i] >> left) & ((1u << width) - 1));
                quotient = quotient << width | static_cast<std::uint32_t>(current / divisor);
                remainder = current % divisor;
            }
            limbs_[i] = quotient;
        }
        Trim();
        return remainder != 0;
    }

    // Divides in place by 5^count; whether any remainder was not zero. floor(floor(x / a) / b)
    // = floor(x / (a b)), so the pieces may be taken one after the other.
    constexpr bool DivideByFives(int count) noexcept {
        bool inexact = false;
        for (; count >= 13; count -= 13)
            inexact |= Divide(1220703125) != 0;
        std::uint32_t rest = 1;
        for (; count > 0; --count)
            rest *= 5;
        return (rest != 1 && Divide(rest) != 0) || inexact;
    }

    // x times y; the capacity holds both their sizes together.
    friend constexpr WideNatural Product(const WideNatural &x, const WideNatural &y) noexcept {
        WideNatural p;
        std::fill_n(p.limbs_.begin(), x.size_ + y.size_, 0u);
        for (std::size_t i = 0; i < x.size_; ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < y.size_; ++j) {
                carry += std::uint64_t{x.limbs_[i]} * y.limbs_[j] + p.limbs_[i + j];
                p.limbs_[i + j] = static_cast<std::uint32_t>(carry);
                carry >>= 32;
            }
            p.limbs_[i + y.size_] = static_cast<std::uint32_t>(carry);
        }
        p.size_ = x.size_ + y.size_;
        p.Trim();
        return p;
    }

  private:
    constexpr std::uint32_t Limb(std::size_t i) const noexcept { return i < size_ ? limbs_[i] : 0; }
    constexpr void Trim() noexcept {
        while (size_ > 0 && limbs_[size_ - 1] == 0)
            --size_;
    }

    std::array<std::uint32_t, Capacity> limbs_;
    std::size_t size_ = 0; // limbs in use, the top one not zero
};

} // namespace numtext::internal
