#include "ui/screens/studio/tab.hpp"

namespace ui::studio {

const std::array<TabName, TAB_KINDS> TAB_NAMES{{
    {Tab::FileSystem, "file-system", "File system"},
    {Tab::Map, "map", "Map"},
    {Tab::Script, "script", "Script"},
    {Tab::Problems, "problems", "Problems"},
    {Tab::Output, "output", "Output"},
    {Tab::Minimap, "minimap", "Minimap"},
    {Tab::Stamps, "stamps", "Stamps"},
    {Tab::Palette, "palette", "Palette"},
    {Tab::Layers, "layers", "Layers"},
    {Tab::Inspector, "inspector", "Inspector"},
    {Tab::Triggers, "triggers", "Triggers"},
    {Tab::TriggerForm, "trigger-form", "Trigger"},
    {Tab::Dialogs, "dialogs", "Dialogs"},
    {Tab::Variables, "variables", "Variables"},
}};

std::string_view stored_name(Tab tab) { return TAB_NAMES[size_t(tab)].stored; }
std::string_view english_title(Tab tab) { return TAB_NAMES[size_t(tab)].title; }

std::optional<Tab> tab_named(std::string_view stored) {
    for (const TabName& n : TAB_NAMES)
        if (n.stored == stored) return n.tab;
    return std::nullopt;
}

}  // namespace ui::studio
