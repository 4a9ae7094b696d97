#include "ui/kit/perf_log/startup.hpp"

#include <iostream>

#include "core/diag/log.hpp"
#include "core/lab/flags.hpp"
#include "ui/kit/sharp/retain.hpp"

namespace ui::perf_log {

std::string retain_line(bool retain) { return retain ? "sprite retain: on" : "sprite retain: off"; }

std::string static_draw_line(bool static_draw, bool replay_floor, bool retain) {
    if (!static_draw) return {};
    return replay_floor || retain ? "static draw: off (the replay floor or the sprite retain is on)" : "static draw: on";
}

void startup() {
    const bool retain = sharp::retain::enabled::ON.slot();
    diag::log(retain_line(retain));
    const std::string line = static_draw_line(lab::static_draw(), lab::replay_floor(), retain);
    if (!line.empty()) std::cerr << line + "\n";
}

}  // namespace ui::perf_log
