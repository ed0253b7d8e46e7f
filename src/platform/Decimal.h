#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// Text that is not a decimal number, a result too large for a Decimal, a division by zero, or a
// conversion to an integer type that cannot hold the value.
class DecimalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An exact decimal number: a 96-bit integer coefficient and a power-of-ten scale 0..28, so 28 to 29
// significant digits, with the arithmetic of C#'s System.Decimal.
//
// Sums, differences and products are exact while they fit; otherwise, like quotients that do not end,
// they are rounded half to even to the most digits that fit (at most 28 after the point). The scale of
// a result follows the operands, as in C#: 1.10 + 2.20 is 3.30, 1.5 * 2.0 is 3.00, 1.00 / 4 is 0.25.
// Equality and ordering compare values (0.3 == 0.30).
class Decimal {
public:
    static constexpr int kMaxScale = 28;

    Decimal() = default;
    template <std::integral I>
    requires(!std::same_as<I, bool>) Decimal(I value) : coefficient_(static_cast<__int128>(value)) {}
    // No implicit route from binary floating point: 0.1 is not exactly one tenth. Use fromDouble.
    template <std::floating_point F>
    Decimal(F) = delete;

    // Digits, an optional leading '-', an optional '.' followed by at least one digit ("13100010.5",
    // "-0.25", "7"). Anything else (blanks, '+', exponents, "1.", ".5", "") throws DecimalError.
    // More fraction digits than fit are rounded half to even.
    static Decimal parse(std::string_view text);
    static std::optional<Decimal> tryParse(std::string_view text);

    // The double rounded to 15 significant digits, as C# converts a double: fromDouble(0.1) is 0.1.
    // NaN, infinity and magnitudes of 2^96 or more throw DecimalError.
    static Decimal fromDouble(double value);

    // Throw DecimalError on overflow (and on division by zero).
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }
    Decimal& operator/=(const Decimal& other) { return *this = *this / other; }

    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

    // The nearest double or float to the exact value.
    double toDouble() const;
    float toFloat() const;
    // The integer part, truncated toward zero (-2.7 gives -2); DecimalError if it does not fit.
    std::int64_t toInt64() const;

    // Plain decimal text with the value's scale kept: "0.30", "-13100000.5", "0".
    std::string toString() const;

    // Digits after the point.
    int scale() const { return scale_; }

private:
    Decimal(__int128 coefficient, int scale)
        : coefficient_(coefficient), scale_(static_cast<std::uint8_t>(scale)) {}
    friend struct DecimalMath;

    __int128 coefficient_ = 0;  // |coefficient_| < 2^96
    std::uint8_t scale_ = 0;    // 0..kMaxScale
};

std::ostream& operator<<(std::ostream& out, const Decimal& value);

}  // namespace platform
