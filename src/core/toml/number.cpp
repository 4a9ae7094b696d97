#include "core/toml/number.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace toml_doc {

namespace {

using U128 = unsigned __int128;

constexpr U128 I64_LIMIT = U128{1} << 63;  // |min i64|
constexpr U128 U64_MAX = (U128{1} << 64) - 1;
constexpr U128 I128_LIMIT = U128{1} << 127;  // |min i128|

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<long long> Integer::as_i64() const {
    if (width != Width::I64) return std::nullopt;
    if (negative)
        return magnitude == I64_LIMIT ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
    return static_cast<long long>(magnitude);
}

std::optional<Integer> to_integer(std::string_view s) {
    Integer n;
    std::size_t i = 0;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        n.negative = s[0] == '-';
        i = 1;
    }
    unsigned base = 10;
    if (s.size() >= i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'o' || s[i + 1] == 'b')) {
        base = s[i + 1] == 'x' ? 16 : s[i + 1] == 'o' ? 8 : 2;
        i += 2;
    }
    U128 m = 0;
    for (; i < s.size(); ++i) {
        if (s[i] == '_') continue;
        const int d = digit_value(s[i]);
        if (d < 0 || static_cast<unsigned>(d) >= base) return std::nullopt;
        // Below 2^120 a digit more cannot overflow: the 128-bit division waits till then.
        if ((m >> 120) != 0 && m > (~U128{0} - static_cast<unsigned>(d)) / base) return std::nullopt;
        m = m * base + static_cast<unsigned>(d);
    }
    if (m == 0) n.negative = false;
    n.magnitude = m;
    if (n.negative) {
        if (m <= I64_LIMIT) n.width = Integer::Width::I64;
        else if (m <= I128_LIMIT) n.width = Integer::Width::I128;
        else return std::nullopt;
    } else {
        if (m < I64_LIMIT) n.width = Integer::Width::I64;
        else if (m <= U64_MAX) n.width = Integer::Width::U64;
        else if (m < I128_LIMIT) n.width = Integer::Width::I128;
        else n.width = Integer::Width::U128;
    }
    return n;
}

std::string decimal(const Integer& n) {
    std::string digits;
    U128 m = n.magnitude;
    do {
        digits += static_cast<char>('0' + static_cast<int>(m % 10));
        m /= 10;
    } while (m != 0);
    if (n.negative) digits += '-';
    return std::string(digits.rbegin(), digits.rend());
}

std::optional<double> to_float(std::string_view s) {
    std::string t;
    t.reserve(s.size());
    for (char c : s)
        if (c != '_') t += c;
    bool negative = false;
    std::string_view body = t;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body == "inf")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (body == "nan")
        return negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
    double x = 0;
    const auto r = std::from_chars(body.data(), body.data() + body.size(), x);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large or too small: where the first non-zero digit stands,
        // with the exponent, tells which.
        const std::size_t k = std::min(body.find_first_of("eE"), body.size());
        const std::string_view m = body.substr(0, k);
        const std::size_t dot = std::min(m.find('.'), m.size());
        const std::size_t q = m.find_first_of("123456789");
        if (q == std::string_view::npos) return negative ? -0.0 : 0.0;
        long place = q < dot ? static_cast<long>(dot - q) : -static_cast<long>(q - dot - 1);
        long e = 0;
        std::size_t j = k + 1;
        bool eneg = false;
        if (j < body.size() && (body[j] == '+' || body[j] == '-')) eneg = body[j++] == '-';
        for (; j < body.size(); ++j) e = std::min(e * 10 + (body[j] - '0'), 1'000'000'000L);
        place += eneg ? -e : e;
        if (place > 0) return std::nullopt;
        return negative ? -0.0 : 0.0;
    }
    if (r.ec != std::errc() || r.ptr != body.data() + body.size()) return std::nullopt;
    if (std::isinf(x)) return std::nullopt;
    return negative ? -x : x;
}

std::string float_text(double x) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x);
    std::string out(buf, r.ptr);
    if (out.find_first_of(".e") == std::string::npos && out.find("inf") == std::string::npos &&
        out.find("nan") == std::string::npos)
        out += ".0";
    return out;
}

}  // namespace toml_doc
