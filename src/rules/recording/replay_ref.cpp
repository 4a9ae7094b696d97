// Stand-in for rules::recording::session: current_save_point knows no session yet (the per-frame recording driver is missing) and answers none.
#include "rules/recording/replay_ref.hpp"

namespace rules::recording::session {

std::optional<file::ReplayRef> current_save_point() { return std::nullopt; }

}  // namespace rules::recording::session
