#include "ui/shell/lost.hpp"

#include <utility>

namespace ui::shell {

namespace {
std::function<void(std::string_view)> END;
bool ENDING = false;
}  // namespace

void on_lost(std::function<void(std::string_view why)> end) { END = std::move(end); }

void lost(std::string_view why) {
    // A second report while the end runs (a late error of the same loss)
    // changes nothing.
    if (!END || ENDING) return;
    ENDING = true;
    END(why);
}

}  // namespace ui::shell
