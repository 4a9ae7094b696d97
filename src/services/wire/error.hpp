// The one error of every service record check and of the frame. Field names
// and messages are fixed texts of the checks, never taken from the input; a
// JSON failure keeps only what the reader knew from the declarations and
// where it stopped, so no received byte reaches a log through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/result.hpp"
#include "core/record/error.hpp"

namespace wire::error {

struct Empty {
    std::string_view field;
    bool operator==(const Empty&) const = default;
};
// A length or a count above its limit.
struct TooLong {
    std::string_view field;
    std::uint64_t limit = 0, actual = 0;
    bool operator==(const TooLong&) const = default;
};
// A number above its limit.
struct TooLarge {
    std::string_view field;
    std::uint64_t limit = 0, actual = 0;
    bool operator==(const TooLarge&) const = default;
};
struct Invalid {
    std::string_view field, message;
    bool operator==(const Invalid&) const = default;
};
struct Frame {
    std::string_view message;
    bool operator==(const Frame&) const = default;
};
// A read or write that failed: the reader's kind, what it expected (from
// the declarations), the record and field it was in, and the position.
struct Json {
    record::ErrorKind kind = record::ErrorKind::Custom;
    std::string expected;
    std::string record;
    std::string field;
    std::size_t line = 0, column = 0;
    bool operator==(const Json&) const = default;
};

struct WireError {
    std::variant<Empty, TooLong, TooLarge, Invalid, Frame, Json> what;

    WireError(Empty e) : what(e) {}
    WireError(TooLong e) : what(e) {}
    WireError(TooLarge e) : what(e) {}
    WireError(Invalid e) : what(e) {}
    WireError(Frame e) : what(e) {}
    WireError(Json e) : what(std::move(e)) {}

    std::string text() const;
    bool operator==(const WireError&) const = default;
};

// The record layer's error with every input byte left out.
Json from_record(const record::Error& e);

}  // namespace wire::error

namespace wire {

using error::WireError;
using Checked = base::Status<WireError>;

inline Checked ok() { return base::Unit{}; }

// The one operation every checked record offers: a free `validate(const T&)`
// found by argument-dependent lookup.
template <class T>
concept Validate = requires(const T& v) {
    { validate(v) } -> std::same_as<Checked>;
};

}  // namespace wire
