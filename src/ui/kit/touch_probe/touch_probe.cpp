#include "ui/kit/touch_probe/touch_probe.hpp"

namespace ui::touch_probe {

void log_touch(Touch touch) {
    LOG.with_borrow_mut([&](std::vector<Touch>& log) { log.push_back(std::move(touch)); });
}

void record(const char* label, shell::Rect rect, int32_t value, std::source_location where) {
    if (!ON) return;
    log_touch({std::string(where.file_name()) + ":" + std::to_string(where.line()), label, rect, value});
}

}  // namespace ui::touch_probe
