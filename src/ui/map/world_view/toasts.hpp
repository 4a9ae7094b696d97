// The short notices that stack above the bottom of the world map and fade
// away by themselves after five seconds.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "ui/shell/geometry.hpp"

namespace ui::world_view {

using Toasts = std::deque<std::pair<std::string, double>>;

inline constexpr double TOAST_LIFE = 5.0;
inline constexpr size_t TOASTS_KEPT = 5;

// The opacity of a toast created at `created`: 1 until 4.4 s, 0 at 5 s.
float toast_alpha(double created, double now);

struct ToastBox {
    shell::Rect box;
    float alpha = 0;
    float text_x = 0, baseline = 0, size = 0;
};
// Drops the expired toasts and lays the rest out, newest lowest.
std::vector<ToastBox> toast_layout(Toasts& toasts, bool compact, double now, float bottom, float size, float k,
                                   float screen_w, const std::vector<float>& text_widths);

void draw_toasts(Toasts& toasts, bool compact, double now, float bottom, float size);

}  // namespace ui::world_view
