// Stand-in for ui::hub_view: the phone card's header, wrap and scroll only.
#include "ui/hub_view/hub_view.hpp"

#include <algorithm>

#include "ui/chrome/draw.hpp"
#include "ui/chrome/text_effects.hpp"
#include "ui/widgets/state.hpp"
#include "ui/widgets/text.hpp"

namespace ui::hub_view {

float hero(shell::Rect r, const std::optional<chrome::Texture>& picture, std::string_view title, float max_h,
           float title_size) {
    float y = r.y;
    if (picture && picture->w > 0 && picture->h > 0) {
        float w = r.w, h = r.w * float(picture->h) / float(picture->w);
        if (h > max_h) w *= max_h / h, h = max_h;
        chrome::tex(*picture, {r.x + (r.w - w) / 2, y, w, h}, {1, 1, 1, 1});
        y += h + title_size * 0.5f;
    }
    for (const auto& line : widgets::wrap_cached(title, r.w, title_size)) {
        y += title_size * 1.2f;
        const float lw = widgets::measure(line, title_size).width;
        chrome::shadow_text(line, {1, 1, 1, 1}, r.x + (r.w - lw) / 2, y, title_size);
    }
    return y - r.y;
}

std::vector<std::string> wrap_long(std::string_view text, float width, float size) {
    return widgets::wrap_cached(text, width, size);
}

float pane_scroll(float offset, float content_h, shell::Rect r) {
    widgets::swipe_rows(r, 30);
    if (widgets::pointer_in(r.x, r.y, r.w, r.h) && !widgets::BLOCKED.slot()) offset -= widgets::wheel() * 30;
    return std::clamp(offset, 0.0f, std::max(0.0f, content_h - r.h));
}

}  // namespace ui::hub_view
