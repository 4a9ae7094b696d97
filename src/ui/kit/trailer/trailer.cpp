// Stand-in for ui::trailer: the record and its slot; the recorder is ui/app/trailer.
#include "ui/kit/trailer/trailer.hpp"

namespace ui::trailer {

local::Once<std::optional<Config>> CONFIG;

const char* mode_name(Mode mode) {
    switch (mode) {
        case Mode::Render: return "Render";
        case Mode::Plan: return "Plan";
        case Mode::Preview: return "Preview";
        case Mode::Fly: return "Fly";
    }
    return "Fly";
}

}  // namespace ui::trailer
