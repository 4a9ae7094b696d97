// Stand-in for ui::widgets: a flat scrollbar.
#include "ui/widgets/dialog_need_scrollbar.hpp"

#include <algorithm>
#include <cmath>

#include "ui/chrome/draw.hpp"
#include "ui/input/input.hpp"
#include "ui/widgets/state.hpp"

namespace ui::widgets {

bool scrollbar(shell::Rect r, size_t& position, size_t visible, size_t total) {
    if (total <= visible || !(r.h > 0)) return false;
    const size_t max = total - visible;
    chrome::fill(r, {0.12f, 0.09f, 0.06f, 0.9f});
    const float thumb = std::max(r.h * float(visible) / float(total), std::min(r.w * 2, r.h));
    const float top = r.y + (r.h - thumb) * float(std::min(position, max)) / float(max);
    chrome::fill({r.x + 1, top, r.w - 2, thumb}, {0.7f, 0.62f, 0.45f, 1});
    if (!input::is_mouse_button_down(0) || !pointer_in(r.x, r.y, r.w, r.h)) return false;
    const float f = std::clamp((pointer().y - r.y - thumb / 2) / std::max(r.h - thumb, 1.0f), 0.0f, 1.0f);
    const size_t wanted = size_t(std::lround(f * float(max)));
    if (wanted == position) return false;
    position = wanted;
    return true;
}

}  // namespace ui::widgets
