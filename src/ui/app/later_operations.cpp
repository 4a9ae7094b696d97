// Stand-in for ui: the App's operations on tools and the missing-mod offer change nothing until the screens that own them arrive.
#include "ui/app/app.hpp"

namespace ui {

void App::lacking_switched() {}
void App::open_studio_entry() {}
void App::open_editor() {
    editor_open = true;
    screen = screen::Editor{};
}

}  // namespace ui
