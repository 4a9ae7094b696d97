#include "ui/shell/headless_shell.hpp"

#include <cmath>

namespace ui::shell {

HeadlessShell::HeadlessShell(Size screen, float dpi_scale, BatchLimits limits)
    : gpu_(limits), screen_(screen), dpi_scale_(dpi_scale) {
    set_clock([this] { return double(frame()) / 60.0; });
}

void HeadlessShell::set_screen_size(Size screen, float dpi_scale) {
    screen_ = screen;
    dpi_scale_ = dpi_scale;
}

Size HeadlessShell::drawable_size() const {
    const float k = (dpi_scale_ > 0 && std::isfinite(dpi_scale_)) ? dpi_scale_ : 1.0f;
    return {uint32_t(std::lround(screen_.w * k)), uint32_t(std::lround(screen_.h * k))};
}

}  // namespace ui::shell
