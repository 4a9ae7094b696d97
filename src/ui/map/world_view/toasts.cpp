#include "ui/map/world_view/toasts.hpp"

#include <algorithm>

#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/base/frame_state/screen.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::world_view {

float toast_alpha(double created, double now) {
    return float(std::clamp((created - now + TOAST_LIFE) / 0.6, 0.0, 1.0));
}

std::vector<ToastBox> toast_layout(Toasts& toasts, bool compact, double now, float bottom, float size, float k, float W,
                                   const std::vector<float>& widths) {
    std::erase_if(toasts, [&](const auto& t) { return !(now - t.second < TOAST_LIFE); });
    const float t = compact ? size : std::max(18 * k, 14.0f);
    const float H = compact ? std::max(1.6f * size, 30 * k) : std::max(30 * k, 24.0f);
    std::vector<ToastBox> out;
    float top = bottom - H;
    for (size_t n = toasts.size(); n-- > 0;) {
        const float tw = n < widths.size() ? widths[n] : 0;
        const float B = std::min(40 * k + tw, W - 16);
        ToastBox b;
        b.box = {W / 2 - B / 2, top, B, H};
        b.alpha = toast_alpha(toasts[n].second, now);
        b.text_x = W / 2 - tw / 2;
        b.baseline = top + H / 2 + 0.36f * t;
        b.size = t;
        out.push_back(b);
        top -= 6 * k + H;
    }
    return out;
}

void draw_toasts(Toasts& toasts, bool compact, double now, float bottom, float size) {
    const float k = chrome::k();
    const float t = compact ? size : std::max(18 * k, 14.0f);
    const frame_state::Screen sc = frame_state::SCREEN.slot();
    const float W = sc.width > 0 && sc.height > 0 ? sc.width : float(widgets::screen_size().w);
    std::erase_if(toasts, [&](const auto& x) { return !(now - x.second < TOAST_LIFE); });
    std::vector<float> widths;
    for (const auto& x : toasts) widths.push_back(widgets::measure(x.first, t).width);
    const auto boxes = toast_layout(toasts, compact, now, bottom, size, k, W, widths);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const ToastBox& b = boxes[i];
        const auto& text = toasts[toasts.size() - 1 - i].first;
        chrome::fill(b.box, {0.12f, 0.11f, 0.1f, 0.92f * b.alpha});
        chrome::outline(b.box, 1, {0.8f, 0.8f, 0.84f, 0.5f * b.alpha});
        widgets::text_exact(text, {0.95f, 0.78f, 0.3f, b.alpha}, b.text_x, b.baseline, b.size);
    }
}

}  // namespace ui::world_view
