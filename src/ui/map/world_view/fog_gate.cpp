#include "ui/map/world_view/fog_gate.hpp"

#include "core/platform/env.hpp"
#include "ui/kit/layers/view_modes/view_modes.hpp"

namespace ui::world_view {

namespace trailer_nofog {

bool from_text(std::optional<std::string_view> text) { return text && platform::trim(*text) == "1"; }

bool from_env() {
    const auto v = platform::env_text("MORVEK_TRAILER_NOFOG");
    return from_text(v ? std::optional<std::string_view>(*v) : std::nullopt);
}

}  // namespace trailer_nofog

namespace {

// A switch of the shot's plan; the fly camera has no plan, so all are off.
bool plan_asks(const trailer::Config& config, bool ::trailer::Shot::*what) {
    return config.mode != trailer::Mode::Fly && config.shot() && (*config.shot()).*what;
}

const std::optional<trailer::Config>& trailer_config() {
    static const std::optional<trailer::Config> none;
    const auto* slot = trailer::CONFIG.get();
    return slot ? *slot : none;
}

}  // namespace

bool fog_allowed_for(const std::optional<trailer::Config>& config, bool nofog) {
    if (nofog) return false;
    return !config || config->off() || plan_asks(*config, &::trailer::Shot::fog);
}

bool interface_hidden_for(const std::optional<trailer::Config>& config) {
    return config && !config->off() && !plan_asks(*config, &::trailer::Shot::ui);
}

bool fog_allowed() { return fog_allowed_for(trailer_config(), trailer_nofog::NOFOG.slot()); }

bool edge_mist() { return view_modes::EXTEND_EDGE && fog_allowed(); }

bool interface_hidden() { return interface_hidden_for(trailer_config()); }

}  // namespace ui::world_view
