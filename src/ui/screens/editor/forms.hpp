// What the editor's forms keep between frames.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ui::editor {

// Stand-in for ui::editor::props: the panel keeps its key, tab and scroll; its fields come with the property panels.
namespace props {
struct PanelState {
    std::optional<std::string> key;
    uint32_t tab = 0;
    float scroll = 0;
    bool operator==(const PanelState&) const = default;
};
}  // namespace props

// Stand-in for ui::editor::events: the window keeps its search, group, scroll and chosen event; its lists come with the events window.
namespace events {
struct EventsState {
    std::string search;
    std::optional<uint8_t> group;  // none: all groups
    size_t scroll = 0;
    std::optional<uint16_t> selected;
    bool operator==(const EventsState&) const = default;
};
}  // namespace events

// Stand-in for ui::editor::settings: the window keeps its tab; its fields come with the settings window.
namespace settings {
struct SettingsState {
    uint32_t tab = 0;
    bool operator==(const SettingsState&) const = default;
};
}  // namespace settings

}  // namespace ui::editor
