#include "ui/screens/studio/map_pass/overlays.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "authoring/pack_tools/compile/objects.hpp"
#include "authoring/studio/brush/stroke.hpp"
#include "authoring/studio/map/locate.hpp"
#include "core/i18n/tr.hpp"
#include "packages/pack/terrain/terrain.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/controls/widgets/shapes.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::studio::map_pass {

namespace {

using ::studio::geometry::Cell;
using ::studio::geometry::CellRect;
using shell::Color;

Color rgb255(int r, int g, int b, float a = 1) { return {float(r) / 255, float(g) / 255, float(b) / 255, a}; }

class Cells {
public:
    explicit Cells(const canvas::Cam& cam)
        : cam_(cam), cw_(canvas::CELL_W * cam.zoom), ch_(canvas::CELL_H * cam.zoom) {}
    float cw() const { return cw_; }
    float ch() const { return ch_; }
    shell::Rect rect(const CellRect& r) const {
        const auto [x0, y0] = cam_.screen_of(r.x0, r.y0);
        const auto [x1, y1] = cam_.screen_of(double(r.x1) + 1, double(r.y1) + 1);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    shell::Rect cell(int64_t x, int64_t y) const {
        const auto [px, py] = cam_.screen_of(double(x), double(y));
        return {px, py, cw_, ch_};
    }
    void outline(const CellRect& r, float width, Color c) const { chrome::outline(rect(r), width, c); }
    void outline_cell(int64_t x, int64_t y, float width, Color c) const { chrome::outline(cell(x, y), width, c); }
    void cross(int64_t x, int64_t y, Color c) const {
        const shell::Rect r = cell(x, y);
        widgets::line(r.x, r.y, r.x + r.w, r.y + r.h, 1, c);
        widgets::line(r.x + r.w, r.y, r.x, r.y + r.h, 1, c);
    }

private:
    const canvas::Cam& cam_;
    float cw_, ch_;
};

bool inside(const Cell& c, uint32_t w, uint32_t h) {
    return c.first >= 0 && c.second >= 0 && c.first < int64_t(w) && c.second < int64_t(h);
}

void grid(const Cells& cells, const canvas::Cam& cam, uint32_t w, uint32_t h) {
    const double left = cam.cx - cam.w / (2.0 * cells.cw()), right = cam.cx + cam.w / (2.0 * cells.cw());
    const double top = cam.cy - cam.h / (2.0 * cells.ch()), bottom = cam.cy + cam.h / (2.0 * cells.ch());
    const double x_from = std::max(std::floor(left), 0.0), x_to = std::min(std::ceil(right), double(w));
    const double y_from = std::max(std::floor(top), 0.0), y_to = std::min(std::ceil(bottom), double(h));
    if (x_to < x_from || y_to < y_from) return;
    const double span_left = std::max(left, 0.0), span_right = std::min(right, double(w));
    const double span_top = std::max(top, 0.0), span_bottom = std::min(bottom, double(h));
    const Color c{1, 1, 1, 0.12f};
    for (double x = x_from; x <= x_to; ++x) {
        const auto [px, py0] = cam.screen_of(x, span_top);
        const auto [qx, py1] = cam.screen_of(x, span_bottom);
        widgets::line(px, py0, qx, py1, 1, c);
    }
    for (double y = y_from; y <= y_to; ++y) {
        const auto [px0, py] = cam.screen_of(span_left, y);
        const auto [px1, qy] = cam.screen_of(span_right, y);
        widgets::line(px0, py, px1, qy, 1, c);
    }
}

void hero(const Cells& cells, const pack::map::Cell& at) {
    const shell::Rect r = cells.cell(at.x, at.y);
    const float radius = std::max(0.42f * std::min(cells.cw(), cells.ch()), 3.0f);
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    const Color dark = rgb255(32, 24, 8);
    widgets::circle(cx, cy, radius, rgb255(232, 192, 79));
    widgets::ring(cx, cy, radius, radius, widgets::fan_segments(radius), 1.5f, dark);
    const float size = std::max(std::round(1.4f * radius), 8.0f);
    widgets::text_centered("H", dark, cx, cy + 0.35f * size, size);
}

void unreachable(const Cells& cells, const pack_tools::reach::Site& site) {
    const Color c{0.9f, 0.25f, 0.25f, 0.9f};
    if (const auto* one = std::get_if<pack_tools::reach::Cell>(&site.place))
        return cells.cross((*one)[0], (*one)[1], c);
    const auto& a = std::get<pack_tools::reach::Area>(site.place);
    const int32_t across = std::clamp(a[2], 0, SITE_SIDE), down = std::clamp(a[3], 0, SITE_SIDE);
    size_t drawn = 0;
    for (int32_t y = 0; y < down; ++y)
        for (int32_t x = 0; x < across; ++x) {
            if (drawn++ == SITE_CROSSES) return;
            cells.cross(int64_t(a[0]) + x, int64_t(a[1]) + y, c);
        }
}

// The cells the tool would act on at the pointer.
std::vector<Cell> tool_cells(const map_tab::Canvas& c, Cell at) {
    using namespace map_tab;
    std::vector<Cell> out;
    switch (c.tool) {
        case BUILDING: {
            const auto size =
                pack_tools::compile::default_footprint(c.building_type).value_or(std::array<uint32_t, 2>{1, 1});
            for (const CellRect& r : ::studio::geometry::footprint_rects(at.first, at.second, size[0], size[1]))
                for (int64_t y = r.y0; y <= r.y1; ++y)
                    for (int64_t x = r.x0; x <= r.x1; ++x) out.emplace_back(x, y);
            return out;
        }
        case BRUSH:
        case FOREST:
        case ERASER: return ::studio::brush::footprint(at.first, at.second, c.brush_size, c.round_brush);
        case HILLS: {
            // The hill stands on the square's bottom-right cell and covers
            // the square up to it: the brush square about the pointer.
            const Cell centre = ::studio::brush::hill_centre(at.first, at.second, c.brush_size);
            const int64_t side = std::clamp<int64_t>(c.brush_size, 1, 25);
            const CellRect r =
                CellRect::spanning(centre.first - side + 1, centre.second - side + 1, centre.first, centre.second);
            for (int64_t y = r.y0; y <= r.y1; ++y)
                for (int64_t x = r.x0; x <= r.x1; ++x) out.emplace_back(x, y);
            return out;
        }
        default: out.push_back(at); return out;
    }
}

void tool_preview(const Cells& cells, const map_tab::Canvas& c, Cell at, float ppp) {
    using namespace map_tab;
    const bool strong = c.tool == ARMY || c.tool == POINT || c.tool == BUILDING;
    const Color fill{0.31f, 0.55f, 1.0f, strong ? 0.55f : 0.3f};
    const Color line{1, 1, 1, strong ? 0.95f : 0.75f};
    const float width = strong ? 2 : 1;
    for (const Cell& k : tool_cells(c, at)) {
        chrome::fill(cells.cell(k.first, k.second), fill);
        cells.outline_cell(k.first, k.second, width, line);
    }
    std::string label;
    if (c.tool == ARMY) label = c.army_model;
    else if (c.tool == POINT) label = std::string(i18n::tr("Point"));
    else if (c.tool == BUILDING) label = c.building_type;
    if (label.empty()) return;
    const shell::Rect r = cells.cell(at.first, at.second);
    widgets::text(label, {0.9f, 0.93f, 0.96f, 0.9f}, r.x + 6 * ppp, r.y - 4 * ppp, 14 * ppp);
}

void stamp_preview(const Cells& cells, const ::studio::region::Clip& clip, Cell at) {
    static const pack::terrain::Palette PALETTE = pack::terrain::Palette::defaults();
    for (uint32_t y = 0; y < clip.height; ++y)
        for (uint32_t x = 0; x < clip.width; ++x) {
            const size_t i = size_t(y) * clip.width + x;
            if (i >= clip.codes.size()) return;
            if (clip.mask && (i >= clip.mask->size() || !(*clip.mask)[i])) continue;
            const auto& rgb = PALETTE.colours[std::min<uint8_t>(clip.codes[i], 15)];
            chrome::fill(cells.cell(at.first + x, at.second + y), rgb255(rgb[0], rgb[1], rgb[2], 150.0f / 255));
        }
    if (clip.width == 0 || clip.height == 0) return;
    cells.outline(CellRect::spanning(at.first, at.second, at.first + clip.width - 1, at.second + clip.height - 1), 2,
                  {1, 1, 1, 0.9f});
}

void draw_marks(const OverlayIn& in) {
    const map_tab::Canvas& c = in.canvas;
    const canvas::Cam& cam = c.cam;
    const qm::qmm::Scenario& map = in.built.compiled.scenario;
    const uint32_t w = map.header.width, h = map.header.height;
    const Cells cells(cam);
    if (c.footprints)
        for (const Cell& k : ::studio::map::footprint_cells_of(map))
            cells.outline_cell(k.first, k.second, 1, {1, 1, 1, 0.35f});
    if (c.grid && cam.zoom >= GRID_ZOOM) grid(cells, cam, w, h);
    for (const Cell& k : c.highlighted) cells.outline_cell(k.first, k.second, 2, {1.0f, 0.85f, 0.2f, 0.95f});
    if (in.record && in.layers.visible("points")) hero(cells, in.record->hero.cell);
    if (c.reach)
        for (const pack_tools::reach::Site& s : c.unreached) unreachable(cells, s);
    if (in.record) {
        const auto outline = [&](const ::studio::map::Selection& s, Cell by, Color colour) {
            for (CellRect r : ::studio::map::outline_of(in.built.compiled, *in.record, s)) {
                r = CellRect::spanning(r.x0 + by.first, r.y0 + by.second, r.x1 + by.first, r.y1 + by.second);
                cells.outline(r, 2, colour);
            }
        };
        for (const ::studio::map::Mark& m : c.marks)
            outline(m.target, {0, 0},
                    m.level == pack::diag::Severity::Error ? rgb255(224, 90, 90) : rgb255(232, 176, 79));
        if (in.selection) outline(*in.selection, {0, 0}, rgb255(79, 142, 220));
        if (c.gesture == map_tab::Canvas::Gesture::Dragging && c.held)
            outline(*c.held, {c.held_cell.first - c.held_from.first, c.held_cell.second - c.held_from.second},
                    inside(c.held_cell, w, h) ? Color{1, 1, 1, 0.75f} : Color{0.9f, 0.35f, 0.35f, 0.9f});
    }
    const bool over = c.hover_inside;
    const Cell pointer{c.hover_x, c.hover_y};
    if (c.marquee_dragging && over)
        cells.outline(CellRect::spanning(c.marquee_start.first, c.marquee_start.second, pointer.first, pointer.second),
                      2, {1, 1, 1, 0.7f});
    if (c.clip && c.paste_armed && over) stamp_preview(cells, *c.clip, pointer);
    if (over && !c.paste_armed) tool_preview(cells, c, pointer, in.pixels_per_point);
}

}  // namespace

void draw_overlays(const OverlayIn& in) {
    // One session: fills and lines share batches, not a draw call a mark.
    sharp::session([&] { draw_marks(in); });
}

}  // namespace ui::studio::map_pass
