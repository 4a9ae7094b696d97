// Stand-in for ui: the App's operations on mods and tools change nothing until the screens that own them arrive.
#include "ui/app/app.hpp"

namespace ui {

void App::apply_mod(const std::string& name, BuiltMod) { active_mod = name; }
void App::refresh_mods() {}
void App::choose_mod(const std::optional<std::string>&) {}
void App::lacking_switched() {}
void App::reload_hub_maps() {}
void App::open_studio_entry() {}
void App::open_editor() {
    editor_open = true;
    screen = screen::Editor{};
}

}  // namespace ui
