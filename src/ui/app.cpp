// Stand-in for ui: only what the orderly exit needs.
#include "ui/app.hpp"

namespace ui {

void App::shutdown() {}

}  // namespace ui
