#include "ui/map/world_view/debug_overlay.hpp"

#include <algorithm>
#include <cmath>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::world_view {

namespace {

constexpr float TEXT = 13, LINE = 15;
const shell::Color WHITE{1, 1, 1, 1};

std::string trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(uint8_t(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(uint8_t(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

std::string event_line(const rules::events::EventEngine& e, uint16_t n) {
    const auto* ev = e.event(n);
    std::string line = "E" + std::to_string(n) + " «" + (ev ? trimmed(ev->title) : std::string());
    const uint32_t k = e.times_fired(n);
    return line + (k > 0 ? "» ×" + std::to_string(k) : "»");
}

void add_events(const rules::playthrough::Game& g, const rules::events::Place& place, std::vector<std::string>& lines) {
    if (!g.script) return;
    for (uint16_t n : g.script->events_at(place)) lines.push_back(event_line(*g.script, n));
}

float width_of(const std::string& s) { return widgets::measure(s, TEXT).width; }

void draw_label(const std::vector<std::string>& lines, shell::Color first, float x, float y) {
    float w = 0;
    for (const auto& l : lines) w = std::max(w, width_of(l));
    chrome::fill({x, y, w + 8, LINE * float(lines.size()) + 4}, {0, 0, 0, 0.7f});
    for (size_t i = 0; i < lines.size(); ++i)
        widgets::text_exact(lines[i], i == 0 ? first : WHITE, x + 4, y + float(i + 1) * LINE - 2, TEXT);
}

}  // namespace

std::vector<std::string> point_lines(const rules::playthrough::Game& g, const rules::world::MapPoint& p) {
    std::string name;
    if (p.radius >= 1)
        name = i18n::fill(i18n::tr("lantern r{r}{lit}"),
                          {{"r", uint64_t(p.radius)}, {"lit", p.lit ? i18n::tr(", lit") : std::string_view()}});
    else name = std::string(i18n::tr("event point"));
    std::vector<std::string> lines{"#" + std::to_string(p.id) + " " + name + " (" + std::to_string(p.column) + ", " +
                                   std::to_string(p.row) + ")"};
    add_events(g, rules::events::AtPoint{p.id}, lines);
    return lines;
}

std::vector<std::string> place_lines(const rules::playthrough::Game& g, const rules::world::Location& l) {
    std::vector<std::string> lines{"B" + std::to_string(l.id) + " " + trimmed(l.name) + " (" +
                                   std::to_string(l.anchor[0]) + ", " + std::to_string(l.anchor[1]) + ")"};
    add_events(g, rules::events::AtBuilding{uint16_t(l.id)}, lines);
    return lines;
}

std::vector<std::string> panel_lines(const rules::playthrough::Game& g, std::optional<CellXY> pointed) {
    const auto hero = g.tile();
    std::vector<std::string> lines{
        std::string(i18n::tr("Debug (F3)")),
        i18n::fill(i18n::tr("Hero at ({x}, {y}), {time}"),
                   {{"x", int64_t(hero.first)}, {"y", int64_t(hero.second)}, {"time", g.clock.label()}})};
    if (pointed)
        lines.push_back(i18n::fill(i18n::tr("Pointer at ({x}, {y})"),
                                   {{"x", int64_t(pointed->first)}, {"y", int64_t(pointed->second)}}));
    return lines;
}

void draw_debug(const rules::playthrough::Game& g, const Camera& c) {
    if (!c.flat() || !(c.scale > 0)) return;
    const auto& m = g.world.tiles();
    const float p = c.pitch_rows(), s = c.scale, ch = s * p;
    // 1. The cells in view.
    int32_t x0 = int32_t(std::floor(c.origin.x / s - 1)), y0 = int32_t(std::floor(c.origin.y / ch - 1));
    const int32_t x1 = std::min<int32_t>(m.width, int32_t(c.viewport.w / s) + x0 + 3);
    const int32_t y1 = std::min<int32_t>(m.height, int32_t(c.viewport.h / ch) + y0 + 3);
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    auto screen = [&](float x, float y) { return Vec2{x * s - c.origin.x + c.area.x, y * s - c.origin.y + c.area.y}; };
    // 2. Passability.
    const bool ship = g.aboard();
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            const auto cc = m.center(x, y);
            const Vec2 q = screen(cc.first, cc.second);
            shell::Color col{0.9f, 0.1f, 0.1f, 0.14f};
            if (ship) {
                if (m.water_cost(x, y)) col = {0.2f, 0.5f, 1, 0.09f};
            } else if (const auto cost = m.cost(x, y)) {
                col = {0.1f, 0.9f, 0.2f, *cost == 3 ? 0.12f : 0.06f};
            }
            chrome::fill({q.x - s / 2, q.y - ch / 2, s, ch}, col);
        }
    // 3. The pointed cell.
    std::optional<CellXY> pointed = c.tile_under_mouse();
    if (pointed && !m.inside(pointed->first, pointed->second)) pointed.reset();
    LabelPlacer placer;
    auto place = [&](const std::vector<std::string>& lines, shell::Color col, float x, float y) {
        if (const auto b = placer.place(lines, x, y, width_of)) {
            const size_t n = b->h > 19 ? lines.size() : std::min<size_t>(lines.size(), 1);
            draw_label(std::vector<std::string>(lines.begin(), lines.begin() + ptrdiff_t(n)), col, x, y);
        }
    };
    std::optional<std::pair<std::vector<std::string>, shell::Color>> hovered;
    auto inside = [&](Vec2 q) {
        return q.x >= c.area.x && q.x <= c.area.x + c.area.w && q.y >= c.area.y && q.y <= c.area.y + c.area.h;
    };
    // 4. Lanterns and event points.
    for (const auto& pt : g.world.points) {
        const auto cc = m.center(int32_t(pt.column), int32_t(pt.row));
        const Vec2 q = screen(cc.first, cc.second);
        if (!inside(q)) continue;
        const bool lantern = pt.radius >= 1;
        const shell::Color col = lantern ? shell::Color{1, 0.85f, 0.2f, 1} : shell::Color{0.3f, 0.9f, 1, 1};
        if (lantern) {
            const float r = s * (float(pt.radius) + 0.5f);
            widgets::ring(q.x, q.y, r, r, 48, 1, {1, 0.85f, 0.2f, 0.5f});
        }
        chrome::outline({q.x - s / 2, q.y - ch / 2, s, ch}, 2, col);
        widgets::circle(q.x, q.y, 4, col);
        const auto lines = point_lines(g, pt);
        place(lines, col, q.x + 6, q.y + 6);
        if (pointed && pointed->first == int32_t(pt.column) && pointed->second == int32_t(pt.row))
            hovered = {lines, col};
    }
    // 5. Places with events.
    const shell::Color pink{1, 0.55f, 0.85f, 1};
    const auto covering = pointed ? g.world.location_covering(pointed->first, pointed->second) : std::nullopt;
    for (size_t i = 0; i < g.world.locations.size(); ++i) {
        const auto& l = g.world.locations[i];
        if (l.id == 0) continue;
        const bool is_hovered = covering && *covering == i;
        const auto lines = place_lines(g, l);
        if (lines.size() < 2 && !is_hovered) continue;
        const auto cc = m.center(l.anchor[0], l.anchor[1]);
        const Vec2 q = screen(cc.first, cc.second);
        if (inside(q) && lines.size() >= 2) place(lines, pink, q.x - 40, q.y - ch);
        if (is_hovered) hovered = {lines, pink};
    }
    // 6. The panel and the hovered label under it.
    const auto panel = panel_lines(g, pointed);
    const float px = c.area.x + 8, py = c.area.y + 8;
    draw_label(panel, {1, 0.4f, 0.4f, 1}, px, py);
    if (hovered) draw_label(hovered->first, hovered->second, px, py + LINE * float(panel.size()) + 10);
}

}  // namespace ui::world_view
