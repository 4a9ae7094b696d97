// The offer part of the load-failure box, filled anew every frame from the
// missing-mod offer: the button's label and whether it may be pressed, the
// body that takes the failure text's place, the status line, the download
// question, and what the box and the load screen answered.
#pragma once

#include <optional>
#include <string>

#include "ui/screens/lacking/lacking.hpp"

namespace ui::saves {

struct LackingBox {
    std::optional<std::string> label;
    bool allowed = false;
    std::optional<std::string> message;
    std::optional<std::string> status;
    std::optional<std::string> question;
    bool shown = false;
    bool busy = false;
    bool pressed = false;
    std::optional<bool> answer;
};

// The box for the offer (none: an empty box); `switching` when a mod
// switch runs.
LackingBox lacking_box(const lacking::Lacking* offer, bool switching);

}  // namespace ui::saves
