#include "ui/text_probe.hpp"

namespace ui::text_probe {

void log_drawn_text(std::string_view text, float x, float y, float width, float size, int32_t line_offset) {
    LOG.with_borrow_mut(
        [&](std::vector<Drawn>& log) { log.push_back({std::string(text), x, y, width, size, line_offset}); });
}

}  // namespace ui::text_probe
