// The property panels of the selected building, army or point: each frame
// the panel copies the record, lets the form rows edit the copy and answers
// at most one command, the edited record keyed by the changed field (so that
// typing into one field is one undo step) or the record's deletion.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "authoring/editor/command.hpp"
#include "ui/shell/geometry.hpp"

namespace editor::palette {
struct Names;
struct Palette;
}  // namespace editor::palette
namespace rules::content {
class Content;
}

namespace ui::editor::props {

struct PanelState {
    std::optional<std::string> key;  // "a3", "b12", "p4"
    uint32_t tab = 0;
    float scroll = 0;

    // A new key starts at the top; the tab stays.
    void show(std::string_view k);
    bool operator==(const PanelState&) const = default;
};

// The command and its merge key ("" for a deletion).
using PanelResult = std::optional<std::pair<::editor::command::Command, std::string>>;

struct Context {
    const ::editor::palette::Names* names = nullptr;
    const rules::content::Content* content = nullptr;  // for the army's strength, when loaded
    const ::editor::palette::Palette* palette = nullptr;
};

// The panel's fill, title and tab row; answers the content rectangle.
shell::Rect frame(shell::Rect panel, std::string_view title, std::span<const std::string_view> tabs, PanelState& state);

PanelResult army_panel(PanelState& state, const qm::qmm::Scenario& s, uint8_t army, const Context& ctx,
                       shell::Rect panel);
PanelResult building_panel(PanelState& state, const qm::qmm::Scenario& s, uint16_t building, const Context& ctx,
                           shell::Rect panel);
PanelResult point_panel(PanelState& state, const qm::qmm::Scenario& s, uint8_t point, shell::Rect panel);

}  // namespace ui::editor::props
