// The pieces of the studio's window that the toolkit pass draws in rows:
// the command buttons, the tool column, the drawer's switches, the status
// bar's tool hints.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/screens/studio/commands/commands.hpp"
#include "ui/screens/studio/screen.hpp"

namespace ui::studio {

// The tool column's buttons in their six groups; NO_TOOL marks the button
// of a tool the package format cannot hold yet.
inline constexpr uint8_t NO_TOOL = 16;
struct ToolItem {
    std::string_view id;
    char32_t icon;  // a layout code point (icons::of)
    uint8_t tool;
    uint8_t group;
};
extern const std::array<ToolItem, 14> TOOL_ITEMS;

// The status bar's hint for a canvas tool.
std::string_view tool_hint(uint8_t tool);
// The preference scale in force: 0 reads as 100, the rest to the nearest step.
uint32_t shown_scale(uint32_t stored);

// The top bar's button of one studio command: its icon at size 16, at least
// 26 x 26; its hover text, under the bar, the command's tip and, when
// given, a space and `extra`.
bool cmd_button(std::string_view id, bool enabled, bool selected, const std::optional<std::string>& extra,
                const commands::Overrides& keys);
// The tool column in the side panel; the command of a clicked tool.
std::optional<std::string_view> tool_column(uint8_t tool, const commands::Overrides& keys);
// "Problems n" and "Output": a click on the selected one closes the drawer,
// on the other opens it there.
void drawer_switches(bool& open, DrawerTab& tab, size_t problems);

}  // namespace ui::studio
