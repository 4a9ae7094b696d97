#include "ui/kit/reports/trailer/trailer.hpp"

namespace ui::trailer {

local::Once<std::optional<Config>> CONFIG;

const char* mode_name(Mode mode) {
    switch (mode) {
        case Mode::Render: return "Render";
        case Mode::Plan: return "Plan";
        case Mode::Preview: return "Preview";
        case Mode::Fly: return "Fly";
    }
    return "Fly";
}

const Config* running() {
    const auto* slot = CONFIG.get();
    if (!slot || !*slot || (*slot)->off()) return nullptr;
    return &**slot;
}

const Config* shot_run() {
    const Config* c = running();
    return c && c->shot() ? c : nullptr;
}

std::optional<std::array<float, 2>> target() {
    // Only the recorder and a staged scene write it; the scene's holds
    // without a trailer run.
    return TARGET.slot();
}

}  // namespace ui::trailer
