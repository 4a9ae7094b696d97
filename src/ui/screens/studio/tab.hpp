// The fourteen kinds of tab of the studio's docking area, kept in files by
// their stored names (never by number), with their English titles.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ui::studio {

enum class Tab : uint8_t {
    FileSystem,
    Map,
    Script,
    Problems,
    Output,
    Minimap,
    Stamps,
    Palette,
    Layers,
    Inspector,
    Triggers,
    TriggerForm,
    Dialogs,
    Variables,
};
inline constexpr size_t TAB_KINDS = 14;

struct TabName {
    Tab tab;
    std::string_view stored;
    std::string_view title;  // English; translated when shown
};
extern const std::array<TabName, TAB_KINDS> TAB_NAMES;

std::string_view stored_name(Tab tab);
std::string_view english_title(Tab tab);
// Exactly the fourteen stored names; anything else is none.
std::optional<Tab> tab_named(std::string_view stored);

}  // namespace ui::studio
