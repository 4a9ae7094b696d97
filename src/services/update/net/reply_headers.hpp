// What a transport keeps of a reply's header lines: the validators, the
// retry-after delay, the length and the start of a partial body. Only the
// final reply's lines count; a redirect or an interim reply starts afresh.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

#include "services/update/validators.hpp"

namespace update::net {

struct ReplyHeaders {
    std::optional<std::uint16_t> status;
    Validators validators;  // sane values only
    std::optional<std::uint64_t> retry_after;
    std::optional<std::uint64_t> content_length;
    std::optional<std::uint64_t> range_start;  // of "Content-Range: bytes a-b/n"

    // Takes one header line as it came (with or without its line end); now
    // turns a retry-after date into seconds from now.
    void take(std::string_view line, std::time_t now);
};

// Retry-After: delta-seconds, or a date turned into seconds from now (0
// when it has passed); anything else is none.
std::optional<std::uint64_t> retry_after_of(std::string_view value, std::time_t now);

}  // namespace update::net
