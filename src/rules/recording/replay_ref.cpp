// Stand-in for rules::recording: session::current_save_point is a placeholder; replay_name_ok is real.
#include "rules/recording/replay_ref.hpp"

namespace rules::recording::file {

bool replay_name_ok(std::string_view name) {
    constexpr std::string_view head = "replay-", tail = ".mvreplay";
    if (name.size() <= head.size() + tail.size() || !name.starts_with(head) || !name.ends_with(tail)) return false;
    for (char c : name.substr(head.size(), name.size() - head.size() - tail.size()))
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace rules::recording::file

namespace rules::recording::session {

std::optional<file::ReplayRef> current_save_point() { return std::nullopt; }

}  // namespace rules::recording::session
