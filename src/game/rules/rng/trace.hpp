// The optional trace of the random generator's draws, which the differential
// tests switch on to find where two runs part: call site, state before the
// draw and bound.
#pragma once

#include <cstdint>
#include <optional>
#if !defined(__clang__)
#include <source_location>
#endif
#include <vector>

#include "core/local/local.hpp"

namespace rules::rng::trace {

// The statement that drew: file, line and column. Our own type, as the
// clang fuzz build has no std::source_location (clang gives the place
// through its builtins instead).
class Site {
public:
#if defined(__clang__)
    static constexpr Site current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                  unsigned column = __builtin_COLUMN()) {
        return Site(file, line, column);
    }
#else
    static constexpr Site current(std::source_location at = std::source_location::current()) {
        return Site(at.file_name(), at.line(), at.column());
    }
#endif
    constexpr const char* file_name() const { return file_; }
    constexpr unsigned line() const { return line_; }
    constexpr unsigned column() const { return column_; }
    bool operator==(const Site&) const = default;

private:
    constexpr Site(const char* file, unsigned line, unsigned column) : file_(file), line_(line), column_(column) {}
    const char* file_ = "";
    unsigned line_ = 0;
    unsigned column_ = 0;
};

struct Draw {
    Site site = Site::current();
    uint32_t state = 0;
    int32_t bound = 0;
};

using Trace = local::Cell<std::optional<std::vector<Draw>>>;

// None while tracing is off.
inline constinit local::Local<Trace> DRAWS{[] { return Trace(); }};

// Appends a draw when tracing is on.
void trace_draw(uint32_t state, int32_t bound, Site site = Site::current());

// Whether this thread's trace list is present; inline, as every draw asks.
inline bool tracing() {
    return DRAWS.slot().borrow([](const std::optional<std::vector<Draw>>& d) { return d.has_value(); });
}

}  // namespace rules::rng::trace
