#include <utility>

#include "ui/kit/base/text_edit/text_edit.hpp"

namespace ui::text_edit {

namespace {
// Half the size a character until the interface registers its text measurer
// (the headless fuzz build never does).
Measure& registered() {
    static Measure m = [](std::string_view, float s) { return s * 0.5f; };
    return m;
}
}  // namespace

void set_measure(Measure measure) { registered() = std::move(measure); }

std::vector<float> caret_xs(std::string_view text, float size) { return caret_xs(text, size, registered()); }

}  // namespace ui::text_edit
