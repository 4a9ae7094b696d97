// This process's trailer configuration for a test run in a child (it is set
// once per process): none without a mode, else the mode with the shot, or
// the fly camera without one.
#pragma once

#include <optional>

#include "core/trailer/shot.hpp"
#include "ui/kit/reports/trailer/trailer.hpp"

namespace morvek_test {

inline void set_trailer(std::optional<ui::trailer::Mode> mode, std::optional<::trailer::Shot> shot) {
    if (!mode) return;
    ui::trailer::Config config;
    config.mode = *mode;
    if (shot) config.source = *shot;
    else config.source = ui::trailer::source::Fly{};
    ui::trailer::CONFIG.set(std::optional<ui::trailer::Config>(config));
}

// A shot with one switch of its plan (ui or fog) set to `on`; none without `on`.
inline std::optional<::trailer::Shot> shot_with(std::optional<bool> on, bool ::trailer::Shot::*what) {
    if (!on) return std::nullopt;
    ::trailer::Shot shot;
    shot.*what = *on;
    return shot;
}

}  // namespace morvek_test
