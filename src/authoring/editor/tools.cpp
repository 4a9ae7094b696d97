#include "authoring/editor/tools.hpp"

#include <cstdlib>

#include "authoring/editor/doc.hpp"
#include "authoring/editor/palette.hpp"
#include "authoring/editor/settings.hpp"

namespace editor::tools {

std::vector<Cell> line(Cell from, Cell to) {
    std::vector<Cell> out;
    const int64_t dx = std::abs(int64_t(to.x) - from.x), dy = std::abs(int64_t(to.y) - from.y);
    const int32_t sx = to.x > from.x ? 1 : to.x < from.x ? -1 : 0;
    const int32_t sy = to.y > from.y ? 1 : to.y < from.y ? -1 : 0;
    int64_t err = dx - dy;
    Cell c = from;
    while (c != to) {
        const int64_t e2 = 2 * err;
        if (e2 >= -dy) {
            err -= dy;
            c.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            c.y += sy;
        }
        out.push_back(c);
    }
    return out;
}

namespace {

using namespace editor::command;
using SK = doc::Selection::Kind;

bool on_map(const doc::EditorDoc& d, int64_t x, int64_t y) {
    const auto& h = d.scenario().header;
    return x >= 0 && y >= 0 && x < h.width && y < h.height;
}

// A record's cell, none when the id is past its list.
std::optional<Cell> cell_of(const qm::qmm::Scenario& s, doc::Selection sel) {
    const size_t i = size_t(sel.id) - 1;
    switch (sel.kind) {
        case SK::Building:
            if (sel.id >= 1 && i < s.buildings.size()) return Cell{s.buildings[i].x, s.buildings[i].y};
            break;
        case SK::Army:
            if (sel.id >= 1 && i < s.armies.size()) return Cell{s.armies[i].x, s.armies[i].y};
            break;
        case SK::Point:
            if (sel.id >= 1 && i < s.points.size()) return Cell{s.points[i].x, s.points[i].y};
            break;
        case SK::Nothing: break;
    }
    return std::nullopt;
}

// Army and point commands carry 8-bit ids; a map read from a file may hold
// more records than they can name.
bool addressable(doc::Selection sel) { return sel.kind == SK::Building || sel.id <= 255; }

}  // namespace

std::optional<Applied> ToolState::run(doc::EditorDoc& d, Command c) {
    auto r = d.apply_merging(std::move(c));
    if (!r) {
        message = r.error().text();
        return std::nullopt;
    }
    message.reset();
    return *r;
}

void ToolState::stroke_at(doc::EditorDoc& d, Cell c) {
    // Refusals inside a gesture are dropped.
    if (const auto* t = std::get_if<Terrain>(&tool)) (void)d.apply_merging(PaintTerrain{c.x, c.y, t->size, t->code});
    else if (const auto* o = std::get_if<Objects>(&tool))
        (void)d.apply_merging(PlaceObjects{c.x, c.y, o->size, o->object_class, o->sprite});
    else if (const auto* e = std::get_if<Erase>(&tool))
        (void)d.apply_merging(EraseObjects{c.x, c.y, e->size, e->filter});
}

void ToolState::press(doc::EditorDoc& d, const palette::Palette& palette, int32_t x, int32_t y) {
    if (!on_map(d, x, y)) return;
    const Cell at{x, y};
    const auto start_stroke = [&](std::string label) {
        d.begin_group(std::move(label));
        stroke_at(d, at);
        drag = {Drag::Kind::Stroke, 0};
        anchor = at;
    };
    std::visit(
        [&](const auto& t) {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, Select>) {
                selection = d.hit(x, y);
                if (selection.kind == SK::Nothing || !addressable(selection)) return;
                static constexpr std::string_view LABELS[] = {"", "Move building", "Move army", "Move point"};
                static constexpr Drag::Kind KINDS[] = {Drag::Kind::Idle, Drag::Kind::MovingBuilding,
                                                       Drag::Kind::MovingArmy, Drag::Kind::MovingPoint};
                const size_t k = size_t(selection.kind);
                d.begin_group(std::string(LABELS[k]));
                drag = {KINDS[k], selection.id};
                const auto cell = cell_of(d.scenario(), selection);
                anchor = cell ? Cell{cell->x - x, cell->y - y} : Cell{};
            } else if constexpr (std::is_same_v<T, Terrain>) {
                switch (t.mode) {
                    case Terrain::Mode::Brush: start_stroke("Paint terrain"); break;
                    case Terrain::Mode::Fill: (void)run(d, FillTerrain{x, y, t.code}); break;
                    case Terrain::Mode::Rectangle:
                        drag = {Drag::Kind::Rectangle, 0};
                        anchor = at;
                        break;
                }
            } else if constexpr (std::is_same_v<T, Objects>) {
                start_stroke("Place objects");
            } else if constexpr (std::is_same_v<T, Erase>) {
                start_stroke("Erase objects");
            } else if constexpr (std::is_same_v<T, Building>) {
                const auto [w, h] = palette.footprint(t.picture_kind, t.picture_variant);
                const auto r =
                    run(d, PlaceBuilding{uint16_t(x), uint16_t(y), w, h, t.type, t.picture_kind, t.picture_variant});
                if (r && r->created) selection = {SK::Building, uint16_t(*r->created)};
            } else if constexpr (std::is_same_v<T, Army>) {
                const auto r = run(d, PlaceArmy{uint16_t(x), uint16_t(y)});
                if (r && r->created) selection = {SK::Army, uint16_t(*r->created)};
            } else if constexpr (std::is_same_v<T, Point>) {
                const auto r = run(d, PlacePoint{uint16_t(x), uint16_t(y), t.lantern});
                if (r && r->created) selection = {SK::Point, uint16_t(*r->created)};
            } else {
                static_assert(std::is_same_v<T, Start>);
                if (t.hero_class < 3) {
                    auto st = settings_of(d.scenario());
                    st.header.hero_classes[t.hero_class].start_x = uint16_t(x);
                    st.header.hero_classes[t.hero_class].start_y = uint16_t(y);
                    (void)run(d, EditSettings{std::move(st)});
                }
                // The start tool lasts one press.
                tool = Select{};
                drag = {};
            }
        },
        tool);
}

void ToolState::drag_to(doc::EditorDoc& d, int32_t x, int32_t y) {
    const Cell to{x, y};
    switch (drag.kind) {
        case Drag::Kind::Idle:
        case Drag::Kind::Rectangle: return;
        case Drag::Kind::Stroke:
            if (to == anchor) return;
            for (const Cell c : line(anchor, to)) stroke_at(d, c);
            anchor = to;
            return;
        case Drag::Kind::MovingBuilding:
        case Drag::Kind::MovingArmy:
        case Drag::Kind::MovingPoint: {
            const int64_t nx = int64_t(x) + anchor.x, ny = int64_t(y) + anchor.y;
            if (!on_map(d, nx, ny)) return;
            const auto cx = uint16_t(nx), cy = uint16_t(ny);
            // A move the map refuses (a building reaching past the edge) is dropped.
            if (drag.kind == Drag::Kind::MovingBuilding) (void)d.apply_merging(MoveBuilding{drag.id, cx, cy});
            else if (drag.kind == Drag::Kind::MovingArmy) (void)d.apply_merging(MoveArmy{cx, cy, uint8_t(drag.id)});
            else (void)d.apply_merging(MovePoint{cx, cy, uint8_t(drag.id)});
            return;
        }
    }
}

void ToolState::release(doc::EditorDoc& d, int32_t x, int32_t y) {
    const Drag was = drag;
    drag = {};
    switch (was.kind) {
        case Drag::Kind::Idle: return;
        case Drag::Kind::Rectangle:
            if (const auto* t = std::get_if<Terrain>(&tool))
                (void)run(d, TerrainRect{anchor.x, anchor.y, x, y, t->code});
            return;
        default: d.end_group(); return;
    }
}

void ToolState::delete_selected(doc::EditorDoc& d) {
    const doc::Selection was = selection;
    selection = {};
    if (!addressable(was)) {
        const auto k = was.kind == SK::Army ? doc::EditError::Kind::NoArmy : doc::EditError::Kind::NoPoint;
        message = doc::EditError{k, 0, 0, was.id, {}}.text();
        return;
    }
    switch (was.kind) {
        case SK::Building: (void)run(d, DeleteBuilding{was.id}); break;
        case SK::Army: (void)run(d, DeleteArmy{uint8_t(was.id)}); break;
        case SK::Point: (void)run(d, DeletePoint{uint8_t(was.id)}); break;
        case SK::Nothing: break;
    }
}

}  // namespace editor::tools
