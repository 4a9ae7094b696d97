// The numbers of a document, converted from their literals when a reader
// asks: an integer to the first of i64, u64, i128 and u128 that holds it, a
// float to a 64-bit double.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace toml_doc {

struct Integer {
    enum class Width : unsigned char { I64, U64, I128, U128 };
    Width width = Width::I64;
    bool negative = false;
    unsigned __int128 magnitude = 0;

    // The value when it fits the type; none otherwise.
    std::optional<long long> as_i64() const;
    bool operator==(const Integer&) const = default;
};

// None when the literal needs more than 128 bits.
std::optional<Integer> to_integer(std::string_view literal);
// The integer in decimal.
std::string decimal(const Integer& n);

// None when the value is beyond a double's range and the literal is not an
// infinity; a value too small to hold reads as zero.
std::optional<double> to_float(std::string_view literal);
// Shortest round-trip digits, with ".0" on a whole value ("3.0", "1e+16").
std::string float_text(double x);

}  // namespace toml_doc
