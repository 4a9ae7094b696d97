// The scenario settings window: the title and clock, the end events, each
// hero class's start, the factions' relations with presets, the campaign
// and the named characters. It edits a copy of the map's settings and turns
// any change into one "Edit scenario settings" command the same frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "authoring/editor/command.hpp"

namespace editor::palette {
struct Names;
}

namespace ui::editor::scenario_settings {

struct SettingsState {
    uint32_t tab = 0;
    float scroll = 0;
    bool operator==(const SettingsState&) const = default;
};

namespace action {
struct Nothing {};
struct Apply {
    std::string merge_key;  // empty: no merging
    ::editor::command::Command command;
};
struct PickStart {
    uint8_t hero_class = 0;  // 0 Knight, 1 Archmage, 2 Ranger
};
struct Close {};
}  // namespace action
using SettingsAction = std::variant<action::Nothing, action::Apply, action::PickStart, action::Close>;

using Relations = std::array<std::array<int8_t, 4>, 4>;
// The presets of the Factions tab, in their buttons' order.
inline constexpr std::array<Relations, 4> PRESETS{{
    {{{3, 2, 1, -2}, {2, 3, 1, -2}, {1, 1, 3, 1}, {-2, -2, 1, 3}}},
    {{{3, 2, 2, 2}, {2, 3, 2, 2}, {2, 2, 3, 2}, {2, 2, 2, 3}}},
    {{{3, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 3}}},
    {{{3, -3, -3, -3}, {-3, 3, -3, -3}, {-3, -3, 3, -3}, {-3, -3, -3, 3}}},
}};

SettingsAction window(SettingsState& state, const qm::qmm::Scenario& s, const ::editor::palette::Names& names);

}  // namespace ui::editor::scenario_settings
