// Stand-in for ui::editor::props, ui::editor::events and ui::editor::settings: the property panel, the events window and the scenario settings window keep only what the screen hands them; their forms come later.
// What the editor's forms keep between frames.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ui::editor {

namespace props {
struct PanelState {
    std::optional<std::string> key;
    uint32_t tab = 0;
    float scroll = 0;
    bool operator==(const PanelState&) const = default;
};
}  // namespace props

namespace events {
struct EventsState {
    std::string search;
    std::optional<uint8_t> group;  // none: all groups
    size_t scroll = 0;
    std::optional<uint16_t> selected;
    bool operator==(const EventsState&) const = default;
};
}  // namespace events

namespace settings {
struct SettingsState {
    uint32_t tab = 0;
    bool operator==(const SettingsState&) const = default;
};
}  // namespace settings

}  // namespace ui::editor
