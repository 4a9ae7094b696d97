#include "ui/map/minimap/army_list.hpp"

#include <algorithm>
#include <cmath>

#include "game/rules/world/world.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::minimap {

namespace {

struct ListLayout {
    Rect rect;
    float row = 0;
    size_t shown = 0;
};

std::optional<ListLayout> layout_of(size_t n, Rect outer, float bottom, float k) {
    if (n == 0) return std::nullopt;
    const float r = row_height(k);
    const float top = outer.y + outer.h + 4 * k, room = bottom - 4 * k - top;
    if (room < r) return std::nullopt;
    const float H = std::min(r * float(n), r * std::floor(room / r));
    return ListLayout{{outer.x, top, outer.w, H}, r, size_t(std::max(std::floor(H / r), 1.0f))};
}

float width_of(std::string_view text, float size) { return widgets::measure(text, size).width; }

// One UTF-8 character's length at the start of the text.
size_t char_len(std::string_view s) {
    const auto c = uint8_t(s[0]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return std::min(n, s.size());
}

}  // namespace

float row_height(float k) { return std::max(std::round(18 * k), 14.0f); }

std::optional<Rect> list_area(const rules::playthrough::Game& g, Rect outer, float bottom) {
    if (!g.army_list) return std::nullopt;
    const auto l = layout_of(g.visible_armies().size(), outer, bottom, chrome::k());
    if (!l) return std::nullopt;
    return l->rect;
}

bool list_under_pointer(const rules::playthrough::Game& g, Rect outer, float bottom) {
    const auto r = list_area(g, outer, bottom);
    if (!r) return false;
    const mapped::Point p = frame_input::pointer();
    return p.x >= r->x && p.x <= r->x + r->w && p.y >= r->y && p.y <= r->y + r->h;
}

size_t scrolled_top(size_t top, float v, size_t n, size_t q) {
    if (v > 0 && top > 0) --top;
    else if (v < 0) ++top;
    return std::min(top, n > q ? n - q : size_t(0));
}

std::string shortened(std::string_view name, float width, float size) {
    if (width_of(name, size) <= width) return std::string(name);
    std::string best = "…";
    for (size_t at = 0; at < name.size();) {
        at += char_len(name.substr(at));
        std::string cut = std::string(name.substr(0, at)) + "…";
        if (width_of(cut, size) > width) break;
        best = std::move(cut);
    }
    return best;
}

std::optional<MapXY> army_list(const rules::playthrough::Game& g, Rect outer, std::string_view fallback, float bottom) {
    const float k = chrome::k();
    const std::vector<uint64_t> armies = g.visible_armies();
    const auto l = layout_of(armies.size(), outer, bottom, k);
    if (!l) return std::nullopt;
    const Rect r = l->rect;
    const mapped::Point p = frame_input::pointer();
    const bool hovered = p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
    float v = 0;
    if (hovered && !frame_input::HELD.slot()) v = frame_input::mouse_wheel().y;
    size_t& top = LIST_TOP.slot();
    top = scrolled_top(top, v, armies.size(), l->shown);
    chrome::fill(r, {0, 0, 0, 0.55f});
    const float size = qm_font::native_size(qm_font::FACE.slot(), 12 * k);
    const auto& m = g.world.tiles();
    std::optional<MapXY> result;
    for (size_t i = 0; i < l->shown && top + i < armies.size(); ++i) {
        const auto& a = g.world.armies[size_t(armies[top + i])];
        const float ry = r.y + l->row * float(i), cy = ry + l->row / 2;
        const bool row_hovered = p.x >= r.x && p.x <= r.x + r.w && p.y >= ry && p.y <= ry + l->row;
        if (row_hovered) chrome::fill({r.x, ry, r.w, l->row}, {1, 1, 1, 0.14f});
        const bool ally = rules::world::relation(a.ai.relations[0]) > 0 && g.meeting_marked(a.id);
        const shell::Color col = ally ? option_color("ColorMarkAlly", 0xFFA000)
                                      : option_color("ColorMarkEnemy", 0x0042FF);
        widgets::circle(r.x + 7 * k, cy, 3.5f * k, {0, 0, 0, 1});
        widgets::circle(r.x + 7 * k, cy, 2.5f * k, col);
        const std::string_view name = a.shown_name().empty() ? fallback : a.shown_name();
        widgets::shadow_text(shortened(name, r.w - 20 * k, 12 * k), col, r.x + 16 * k, cy + 0.36f * 12 * k, size);
        if (row_hovered && widgets::clicked()) {
            const auto c = a.tile(m);
            const auto centre = m.center(c.first, c.second);
            result = MapXY{centre.first, centre.second};
        }
    }
    return result;
}

}  // namespace ui::minimap
