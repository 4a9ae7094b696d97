#include "ui/map/world_view/known_place.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/map/world_view/ground.hpp"

namespace ui::world_view {

void draw_known_place(const Camera& c, const Showing& s, double now) {
    if (s.overlay() || !s.start) return;
    const double t = now - *s.start - 0.8;
    if (t < 0) return;
    const float a = float(std::min(t / 0.3, 1.0));
    const float pulse = float(0.75 + 0.25 * std::sin(2 * std::numbers::pi * 1.5 * t));
    ground(c, [&] {
        const Vec2 p = c.flat_at(s.target);
        const float rx = c.scale * s.ring_radius, ry = rx * c.pitch_rows();
        widgets::ring(p.x, p.y, rx, ry, 72, 4, {0, 0, 0, 0.5f * a});
        widgets::ring(p.x, p.y, rx, ry, 72, 2.5f, {0.95f, 0.15f, 0.1f, 0.9f * a * pulse});
    });
}

}  // namespace ui::world_view
