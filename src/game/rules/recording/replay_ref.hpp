// Where a save stands in its play-through's replay file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace record {
class Reader;
}

namespace rules::recording::file {

struct ReplayRef {
    std::string file;
    uint64_t pos = 0;
    std::optional<uint64_t> tag;
    bool operator==(const ReplayRef&) const = default;
};
// The save metadata's "replay" value: null, or a reference whose bad name
// turns it into none.
bool replay_place(record::Reader& r, std::optional<ReplayRef>& out);

// "replay-", one or more ASCII digits, ".mvreplay".
bool replay_name_ok(std::string_view name);
// The first four bytes of every replay file.
inline constexpr std::string_view MAGIC = "MVRP";

}  // namespace rules::recording::file

namespace rules::recording::session {

// The replay place of the session recording on this thread, if any.
std::optional<file::ReplayRef> current_save_point();

}  // namespace rules::recording::session
