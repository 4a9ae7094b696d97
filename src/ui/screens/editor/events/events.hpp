// The events window: the filtered list of the map's events on the left, the
// chosen event's editor with its six tabs on the right. Each frame answers at
// most one action, which the editor screen carries out; the window never
// changes the map itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "authoring/editor/command.hpp"
#include "authoring/editor/events.hpp"
#include "ui/shell/geometry.hpp"

namespace editor::palette {
struct Names;
}

namespace ui::editor::events {

struct EventsState {
    ::editor::events::EventFilter filter;
    std::string picture_path;  // the "Import a PNG (path)" field
    size_t list_scroll = 0;
    uint32_t tab = 0;
    std::optional<uint16_t> selected;
    std::optional<uint16_t> shown;  // the event the pane showed last
    float pane_scroll = 0;
};

namespace action {
struct Nothing {};
struct Apply {
    std::string merge_key;  // empty: no merging
    ::editor::command::Command command;
};
struct Delete {
    uint16_t event = 0;
};
struct Status {
    std::string text;
};
struct Close {};
}  // namespace action
using EventsAction = std::variant<action::Nothing, action::Apply, action::Delete, action::Status, action::Close>;

// The window over the dimmed screen: its frame, list pane and buttons, and
// the chosen event's pane.
EventsAction window(EventsState& state, const qm::qmm::Scenario& s, const ::editor::palette::Names& names);

// The chosen event's editor in the pane rectangle.
EventsAction properties(EventsState& state, const qm::qmm::Scenario& s, const ::editor::palette::Names& names,
                        uint16_t event, shell::Rect pane);

// A unit's holder as opcode parameters name it: 0 the player's army, v an
// army, -b a building.
std::string holder_label(const qm::qmm::Scenario& s, int16_t value);

// An event's own picture from a file: the status text of a failure, or the
// 128 x 128 picture. A file above 64 MiB is refused unread; PNG only.
inline constexpr uint64_t MAX_PICTURE_FILE = uint64_t(64) << 20;
using Imported = std::variant<std::string, std::vector<uint8_t>>;
Imported import_picture(std::string_view path);
// The same from the file's bytes; `path` names it in the message.
Imported picture_of_file(std::string_view bytes, std::string_view path);

}  // namespace ui::editor::events
