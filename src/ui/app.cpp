// Stand-in until the application shell arrives.
#include "ui/app.hpp"

namespace ui {

void App::shutdown() {}

}  // namespace ui
