// The error of a record read: what went wrong, in which record and field,
// and where in the text. text() is the message shown to users and logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace record {

enum class ErrorKind : std::uint8_t {
    Syntax,          // not JSON, or JSON nested too deep
    InvalidType,     // a value of the wrong JSON type
    InvalidValue,    // the right type but out of range (an integer too big for its field)
    InvalidLength,   // an array form or fixed-size array with the wrong count
    UnknownVariant,  // an enum name that is no variant
    MissingField,
    DuplicateField,
    Custom,  // raised by a record's own codec
};

struct Error {
    ErrorKind kind = ErrorKind::Custom;
    std::string message;  // "missing field \"def\""
    std::string record;   // innermost record the error passed through: "struct Unit"
    std::string field;    // the field of that record being read, when there was one
    // Position in the text: byte offset and 1-based line and column; line 0
    // when the input was a value tree rather than text.
    std::size_t offset = 0;
    std::size_t line = 0;
    std::size_t column = 0;

    // "struct Unit, field \"slot\": invalid value: integer 300, expected u8 at line 1 column 57"
    std::string text() const;
    bool operator==(const Error&) const = default;
};

}  // namespace record
