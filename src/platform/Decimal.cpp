/*
 * Does decimal arithmetic on a 96-bit coefficient and a power-of-ten scale. The public operators
 * and conversions forward to DecimalMath, which widens coefficients to Big so that intermediate
 * results cannot overflow. Arithmetic results and parsed values then go through fit, which brings
 * them back into range or throws. Division rounds its own remainder first, because fit sees only
 * the digits already produced. Comparison, negation and text output need no rounding.
 */
#include "platform/Decimal.h"

#include <algorithm>
#include <boost/multiprecision/cpp_int.hpp>
#include <charconv>
#include <cmath>
#include <ostream>
#include <system_error>

namespace platform {

namespace {

using Big = boost::multiprecision::cpp_int;

// Fraction digits kept while parsing; later digits only matter as "something non-zero follows".
constexpr std::size_t kParseFractionDigits = 60;

// The largest coefficient, built once on the first call.
const Big& maxCoefficient() {
    static const Big max = (Big(1) << 96) - 1;
    return max;
}

// Callers pass zero or more; a negative exponent would give 1.
Big pow10(int exponent) {
    Big result = 1;
    for (int i = 0; i < exponent; ++i) {
        result *= 10;
    }
    return result;
}

// Builds the number from two 64-bit halves of the magnitude and puts the sign back at the end.
Big toBig(__int128 value) {
    const bool negative = value < 0;
    // |value| < 2^96, so negating cannot overflow.
    const auto magnitude = static_cast<unsigned __int128>(negative ? -value : value);
    Big big = static_cast<std::uint64_t>(magnitude >> 64);
    big <<= 64;
    big += static_cast<std::uint64_t>(magnitude & ~std::uint64_t{0});
    // Negating a Big yields an expression object, so the explicit Big gives both arms the same
    // type.
    return negative ? Big(-big) : big;
}

// Only for magnitudes within maxCoefficient().
__int128 fromBig(const Big& value) {
    // The halves are cut from the magnitude and the sign is applied last; a value below 2^96
    // leaves ample room for it in 128 bits.
    const Big magnitude = abs(value);
    const auto high = static_cast<std::uint64_t>(magnitude >> 64);
    const auto low = static_cast<std::uint64_t>(magnitude & Big(~std::uint64_t{0}));
    const auto result = static_cast<__int128>((static_cast<unsigned __int128>(high) << 64) | low);
    return value < 0 ? -result : result;
}

// magnitude / 10^digits, rounded half to even.
Big roundHalfEven(const Big& magnitude, int digits) {
    if (digits == 0) {
        return magnitude;
    }
    const Big divisor = pow10(digits);
    Big quotient = magnitude / divisor;
    const Big twice = (magnitude % divisor) * 2;
    // Doubling the remainder compares it with one half without fractions. Dropping one digit from
    // 25 gives 2 with remainder 5, a tie on an even quotient, so 2 stays; 35 gives 3, which is
    // odd, and becomes 4.
    if (twice > divisor || (twice == divisor && bit_test(quotient, 0))) {
        ++quotient;
    }
    return quotient;
}

[[noreturn]] void failOverflow(const char* operation) {
    throw DecimalError(std::string("decimal overflow in ") + operation +
                       ": the result's magnitude is 2^96 (79228162514264337593543950336) or more");
}

std::string digitsOf(unsigned __int128 magnitude) {
    std::string digits;
    // The body runs at least once, so zero still gives one digit. Digits come out lowest first and
    // are reversed below.
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Access to Decimal's representation for the operations defined here.
struct DecimalMath {
    // The value coefficient * 10^-scale, rounded half to even to the most digits a Decimal holds.
    static Decimal fit(const Big& coefficient, int scale, const char* operation) {
        // A negative scale stands for trailing zeros: 12 at scale -3 becomes 12000 at scale 0.
        if (scale < 0) {
            return fit(coefficient * pow10(-scale), 0, operation);
        }
        const bool negative = coefficient < 0;
        const Big magnitude = abs(coefficient);
        // Drops as few digits as possible, but at least those past 28 places. Each try rounds the
        // untouched magnitude again, since rounding an already rounded value could turn a near
        // half into a tie. The coefficient 2^96 at scale 28 is one too large with no drop;
        // dropping one digit gives 7922816251426433759354395034 at scale 27.
        for (int drop = std::max(0, scale - Decimal::kMaxScale); drop <= scale; ++drop) {
            const Big rounded = roundHalfEven(magnitude, drop);
            if (rounded <= maxCoefficient()) {
                return Decimal(fromBig(negative ? Big(-rounded) : rounded), scale - drop);
            }
        }
        // Reached when even the value rounded to an integer is too large, so there are no fraction
        // digits left to give up.
        failOverflow(operation);
    }

    static Big big(const Decimal& d) { return toBig(d.coefficient_); }

    // Both coefficients at the larger of the two scales.
    static std::pair<Big, Big> aligned(const Decimal& a, const Decimal& b) {
        Big x = big(a);
        Big y = big(b);
        // 1.1 and 2.25 become 110 and 225 at scale 2. A coefficient times 10^28 can pass 128 bits,
        // which is why both stay Big.
        if (a.scale_ < b.scale_) {
            x *= pow10(b.scale_ - a.scale_);
        } else if (b.scale_ < a.scale_) {
            y *= pow10(a.scale_ - b.scale_);
        }
        return {x, y};
    }

    static Decimal add(const Decimal& a, const Decimal& b, bool subtract, const char* operation) {
        auto [x, y] = aligned(a, b);
        // 1.5 - 0.25 is 150 - 25 = 125 at scale 2, which is 1.25.
        return fit(subtract ? Big(x - y) : Big(x + y), std::max(a.scale_, b.scale_), operation);
    }

    static Decimal multiply(const Decimal& a, const Decimal& b) {
        // 1.5 * 0.25 is 15 * 25 = 375 at scale 3, which is 0.375. The scales can add up to 56, and
        // fit then rounds away the places past 28.
        return fit(big(a) * big(b), a.scale_ + b.scale_, "multiplication");
    }

    // Exact when the quotient ends within 28 fraction digits and fits; otherwise as many digits as fit,
    // rounded half to even (1/3 = 0.3333333333333333333333333333, 10/3 = 3.3333333333333333333333333333).
    static Decimal divide(const Decimal& a, const Decimal& b) {
        if (b.coefficient_ == 0) {
            throw DecimalError("decimal division by zero");
        }
        const bool negative = (a.coefficient_ < 0) != (b.coefficient_ < 0);
        Big numerator = abs(big(a));
        const Big denominator = abs(big(b));
        // The scales subtract: 1.00 / 4 is 100 / 4 = 25 at scale 2. A negative difference moves
        // into the numerator, so 1 / 0.5 becomes 10 / 5 = 2 at scale 0.
        int scale = a.scale_ - b.scale_;
        if (scale < 0) {
            numerator *= pow10(-scale);
            scale = 0;
        }
        Big quotient = numerator / denominator;
        Big remainder = numerator % denominator;
        // This can happen only at scale 0, because with a positive scale the numerator is a plain
        // coefficient and the quotient cannot exceed it. No fraction digits could be dropped to
        // make room.
        if (quotient > maxCoefficient()) {
            failOverflow("division");
        }
        // Long division, one digit per step: 1 / 8 starts at 0 with remainder 1, then adds 1, 2
        // and 5 to reach 125 at scale 3. It ends when nothing remains, at 28 places, or before a
        // digit that would push the quotient past the maximum.
        while (remainder != 0 && scale < Decimal::kMaxScale) {
            const Big shifted = remainder * 10;
            const Big next = quotient * 10 + shifted / denominator;
            if (next > maxCoefficient()) {
                break;
            }
            quotient = next;
            remainder = shifted % denominator;
            ++scale;
        }
        // What remains decides the last digit, half to even. This can raise the quotient to 2^96,
        // so the result still has to pass through fit.
        const Big twice = remainder * 2;
        if (twice > denominator || (twice == denominator && bit_test(quotient, 0))) {
            ++quotient;
        }
        return fit(negative ? Big(-quotient) : quotient, scale, "division");
    }

    static int compare(const Decimal& a, const Decimal& b) {
        // Equal scales let the coefficients be compared directly, without building Big values.
        if (a.scale_ == b.scale_) {
            return a.coefficient_ < b.coefficient_ ? -1 : (a.coefficient_ > b.coefficient_ ? 1 : 0);
        }
        auto [x, y] = aligned(a, b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }

    static std::optional<Decimal> parse(std::string_view text, std::string* error) {
        // Builds the message only when the caller wants one, quoting at most 64 characters of the
        // input.
        auto fail = [&](const std::string& why) -> std::optional<Decimal> {
            if (error != nullptr) {
                *error = "not a decimal number: \"" + std::string(text.substr(0, 64)) +
                         (text.size() > 64 ? "..." : "") + "\" (" + why + ")";
            }
            return std::nullopt;
        };
        std::string_view rest = text;
        const bool negative = !rest.empty() && rest.front() == '-';
        if (negative) {
            rest.remove_prefix(1);
        }
        const std::size_t point = rest.find('.');
        const std::string_view whole = rest.substr(0, point);
        const std::string_view fraction =
            point == std::string_view::npos ? std::string_view() : rest.substr(point + 1);
        if (whole.empty()) {
            return fail(text.empty() ? "empty text" : "expected a digit before the fraction");
        }
        if (point != std::string_view::npos && fraction.empty()) {
            return fail("expected a digit after '.'");
        }
        if (!std::all_of(whole.begin(), whole.end(), isDigit) ||
            !std::all_of(fraction.begin(), fraction.end(), isDigit)) {
            return fail("only digits, one leading '-' and one '.' are allowed");
        }
        // For a whole part of nothing but zeros the search returns npos, which the min turns into
        // an empty remainder.
        const std::string_view significant =
            whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
        // 2^96 has 29 digits, so 30 significant digits must overflow, and long input stops here
        // before any big-number work. A 29-digit number can still be too large; fit finds that
        // below.
        if (significant.size() > 29) {
            if (error != nullptr) {
                *error = "decimal overflow: \"" + std::string(text.substr(0, 64)) + "\" is 2^96 or more";
            }
            return std::nullopt;
        }
        // 12.50 becomes the digits 1250 at scale 2, so trailing zeros survive parsing.
        std::string digits(significant);
        const std::string_view kept = fraction.substr(0, kParseFractionDigits);
        digits += kept;
        int scale = static_cast<int>(kept.size());
        if (fraction.size() > kept.size() &&
            fraction.find_first_not_of('0', kept.size()) != std::string_view::npos) {
            digits += '1';  // stands for the non-zero tail, so a cut-off exact half rounds up
            ++scale;
        }
        Big coefficient = 0;
        for (char c : digits) {
            coefficient = coefficient * 10 + (c - '0');
        }
        // fit reports overflow by throwing; here that turns into an empty result, which tryParse
        // relies on.
        try {
            return fit(negative ? Big(-coefficient) : coefficient, scale, "parse");
        } catch (const DecimalError& e) {
            if (error != nullptr) {
                *error = e.what();
            }
            return std::nullopt;
        }
    }

    static Decimal fromDouble(double value) {
        if (!std::isfinite(value)) {
            throw DecimalError("cannot convert NaN or infinity to a decimal");
        }
        // 15 significant digits in scientific form: "d.dddddddddddddde[+-]xx".
        char text[40];
        const auto written =
            std::to_chars(text, text + sizeof(text), value, std::chars_format::scientific, 14);
        if (written.ec != std::errc()) {
            throw DecimalError("cannot convert the double to a decimal");
        }
        const std::string_view s(text, static_cast<std::size_t>(written.ptr - text));
        const std::size_t e = s.find('e');
        // Collects the 15 digits and skips the sign and the point: 2.5 gives 250000000000000.
        Big coefficient = 0;
        for (char c : s.substr(0, e)) {
            if (isDigit(c)) {
                coefficient = coefficient * 10 + (c - '0');
            }
        }
        int exponent = 0;
        std::string_view exponentText = s.substr(e + 1);
        // from_chars accepts a minus sign but no plus.
        if (!exponentText.empty() && exponentText.front() == '+') {
            exponentText.remove_prefix(1);
        }
        std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
        // 14 digits follow the point, so 2.5 with exponent 0 has scale 14, which the loop below
        // cuts to 25 at scale 1. 1e20 has scale -6, which fit multiplies out.
        int scale = 14 - exponent;
        // Like C#, the converted value carries no trailing zeros: 0.5 has scale 1, not 15.
        while (scale > 0 && coefficient != 0 && coefficient % 10 == 0) {
            coefficient /= 10;
            --scale;
        }
        const Decimal result =
            fit(value < 0 ? Big(-coefficient) : coefficient, scale, "conversion from double");
        // A value too small for 28 fraction digits converts to a plain 0, not 0.0000000000000000000000000000.
        return result.coefficient_ == 0 ? Decimal() : result;
    }

    static std::string toString(const Decimal& d) {
        const bool negative = d.coefficient_ < 0;
        std::string digits =
            digitsOf(static_cast<unsigned __int128>(negative ? -d.coefficient_ : d.coefficient_));
        // Pads with zeros until a digit stands before the point: 5 at scale 3 becomes 0005 and
        // then 0.005.
        if (digits.size() <= d.scale_) {
            digits.insert(0, d.scale_ + 1 - digits.size(), '0');
        }
        if (d.scale_ > 0) {
            digits.insert(digits.size() - d.scale_, 1, '.');
        }
        return (negative ? "-" : "") + digits;
    }

    static std::int64_t toInt64(const Decimal& d) {
        __int128 whole = d.coefficient_;
        for (int i = 0; i < d.scale_; ++i) {
            whole /= 10;  // C++ division truncates toward zero
        }
        constexpr __int128 kMin = std::numeric_limits<std::int64_t>::min();
        constexpr __int128 kMax = std::numeric_limits<std::int64_t>::max();
        // The check is made on the 128-bit value, since the cast below would silently drop its
        // high bits.
        if (whole < kMin || whole > kMax) {
            throw DecimalError("decimal " + toString(d) + " does not fit a 64-bit integer");
        }
        return static_cast<std::int64_t>(whole);
    }

    // The coefficient's range is symmetric around zero, so no negation can overflow.
    static Decimal negate(const Decimal& d) { return Decimal(-d.coefficient_, d.scale_); }
};

Decimal Decimal::parse(std::string_view text) {
    std::string error;
    std::optional<Decimal> value = DecimalMath::parse(text, &error);
    if (!value) {
        throw DecimalError(error);
    }
    return *value;
}

std::optional<Decimal> Decimal::tryParse(std::string_view text) {
    return DecimalMath::parse(text, nullptr);
}

Decimal Decimal::fromDouble(double value) {
    return DecimalMath::fromDouble(value);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    return DecimalMath::add(a, b, false, "addition");
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return DecimalMath::add(a, b, true, "subtraction");
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    return DecimalMath::multiply(a, b);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    return DecimalMath::divide(a, b);
}

Decimal Decimal::operator-() const {
    return DecimalMath::negate(*this);
}

bool operator==(const Decimal& a, const Decimal& b) {
    return DecimalMath::compare(a, b) == 0;
}

// The compiler derives <, <=, > and >= from this operator.
std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    const int order = DecimalMath::compare(a, b);
    return order < 0 ? std::strong_ordering::less
                     : (order > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

double Decimal::toDouble() const {
    // Reading the exact text rounds once, correctly; scaling a double by 10^-scale would round twice.
    const std::string text = toString();
    double value = 0;
    // from_chars ignores the locale, so the point is read as a point everywhere.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Parses straight to float, because going through double would round twice.
float Decimal::toFloat() const {
    const std::string text = toString();
    float value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::int64_t Decimal::toInt64() const {
    return DecimalMath::toInt64(*this);
}

std::string Decimal::toString() const {
    return DecimalMath::toString(*this);
}

std::ostream& operator<<(std::ostream& out, const Decimal& value) {
    return out << value.toString();
}

}  // namespace platform
