#include "authoring/editor/command.hpp"

#include <algorithm>
#include <array>

#include "authoring/editor/defaults.hpp"
#include "authoring/editor/doc.hpp"
#include "authoring/editor/events.hpp"
#include "authoring/editor/geometry.hpp"
#include "authoring/editor/records.hpp"
#include "authoring/editor/refs.hpp"

namespace editor::command {

namespace {

struct Row {
    std::string_view label;
    uint8_t mask;
};

// In the order of Command's alternatives.
constexpr std::array<Row, std::variant_size_v<Command>> ROWS{{
    {"Paint terrain", TERRAIN},
    {"Fill terrain", TERRAIN},
    {"Terrain rectangle", TERRAIN},
    {"Place objects", OBJECTS},
    {"Erase objects", OBJECTS},
    {"Place building", BUILDINGS},
    {"Move building", BUILDINGS},
    {"Delete building", BUILDINGS | ARMIES | EVENTS | SETTINGS},
    {"Edit building", BUILDINGS},
    {"Place army", ARMIES},
    {"Move army", ARMIES},
    {"Delete army", BUILDINGS | ARMIES | EVENTS},
    {"Edit army", ARMIES},
    {"Place point", POINTS},
    {"Move point", POINTS},
    {"Delete point", POINTS | EVENTS},
    {"Edit point", POINTS},
    {"Edit scenario settings", SETTINGS},
    {"Add named character", SETTINGS},
    // Events name characters too (squads, units joining and leaving), so
    // their removal must be undone with the events.
    {"Remove named character", BUILDINGS | ARMIES | EVENTS | SETTINGS},
    {"New event", EVENTS},
    {"Duplicate event", EVENTS},
    {"Delete event", BUILDINGS | POINTS | EVENTS | SETTINGS},
    {"Edit event", EVENTS},
    {"Attach event", EVENTS},
    {"Detach event", EVENTS},
}};

}  // namespace

std::string_view label(const Command& c) { return ROWS[c.index()].label; }
uint8_t mask(const Command& c) {
    // A local-event list belongs to its holder.
    auto holder_part = [](const doc::Selection& h) -> uint8_t {
        using K = doc::Selection::Kind;
        return h.kind == K::Building ? BUILDINGS : h.kind == K::Point ? POINTS : EVENTS;
    };
    if (const auto* a = std::get_if<AttachEvent>(&c)) return holder_part(a->holder);
    if (const auto* d = std::get_if<DetachEvent>(&c)) return holder_part(d->holder);
    return ROWS[c.index()].mask;
}

}  // namespace editor::command

namespace editor::doc {

namespace {

using namespace editor::command;
using K = EditError::Kind;

EditError outside(int64_t x, int64_t y) { return {K::OutsideMap, x, y, 0, {}}; }
EditError no_room(std::string_view what) { return {K::NoRoom, 0, 0, 0, what}; }
EditError none(K k, uint32_t id) { return {k, 0, 0, id, {}}; }

void fill_rect(qm::qmm::Scenario& s, const std::optional<geometry::CellRect>& r, uint8_t code) {
    if (!r || s.terrain.size() != size_t(s.header.width) * s.header.height) return;
    const uint8_t v = std::min<uint8_t>(code, 15);
    for (int32_t y = r->y0; y <= r->y1; ++y)
        for (int32_t x = r->x0; x <= r->x1; ++x) s.terrain[size_t(y) * s.header.width + x] = v;
}

bool on_map(const qm::qmm::Scenario& s, int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x < s.header.width && y < s.header.height;
}

}  // namespace

base::Result<std::optional<uint32_t>, EditError> EditorDoc::run(Command& cmd) {
    auto& s = scenario_;
    const uint32_t w = s.header.width, h = s.header.height;
    using R = base::Result<std::optional<uint32_t>, EditError>;
    const std::optional<uint32_t> nothing;
    return std::visit(
        [&](auto& c) -> R {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, DeleteBuilding>) {
                if (!refs::remove_building(s, c.id)) return base::err(none(K::NoBuilding, c.id));
                return nothing;
            } else if constexpr (std::is_same_v<T, DeleteArmy>) {
                if (!refs::remove_army(s, c.id)) return base::err(none(K::NoArmy, c.id));
                return nothing;
            } else if constexpr (std::is_same_v<T, DeletePoint>) {
                if (!refs::remove_point(s, c.id)) return base::err(none(K::NoPoint, c.id));
                return nothing;
            } else if constexpr (std::is_same_v<T, DeleteEvent>) {
                if (!refs::remove_event(s, c.id)) return base::err(none(K::NoEvent, c.id));
                return nothing;
            } else if constexpr (std::is_same_v<T, RemoveNamedCharacter>) {
                if (!refs::remove_named_character(s, c.id)) return base::err(none(K::NoNamedCharacter, c.id));
                return nothing;
            } else if constexpr (std::is_same_v<T, AttachEvent>) {
                if (c.event < 1 || c.event > s.events.size()) return base::err(none(K::NoEvent, c.event));
                auto list = event_list(c.holder);
                if (!list) return base::err(list.error());
                const auto used = records::used_events(list->slots, *list->count);
                if (std::find(used.begin(), used.end(), c.event) != used.end()) return nothing;
                if (!records::add_event(list->slots, *list->count, c.event))
                    return base::err(no_room("events in this list"));
                return nothing;
            } else if constexpr (std::is_same_v<T, DetachEvent>) {
                auto list = event_list(c.holder);
                if (!list) return base::err(list.error());
                // A point's count may claim more than attaching fills: all ten slots are looked at.
                std::span<uint16_t> slots = list->slots;
                if (c.holder.kind == doc::Selection::Kind::Point)
                    slots = std::span<uint16_t>(s.points[c.holder.id - 1].events);
                for (size_t i = std::min<size_t>(*list->count, slots.size()); i-- > 0;)
                    if (slots[i] == c.event) (void)records::remove_event(slots, *list->count, i);
                return nothing;
            } else if constexpr (std::is_same_v<T, PaintTerrain>) {
                fill_rect(s, geometry::CellRect::brush(c.x, c.y, c.brush).clip(w, h), c.code);
                return nothing;
            } else if constexpr (std::is_same_v<T, FillTerrain>) {
                if (!on_map(s, c.x, c.y)) return base::err(outside(c.x, c.y));
                const uint8_t v = std::min<uint8_t>(c.code, 15);
                for (uint32_t i : geometry::flood_region(s.terrain, w, h, uint32_t(c.x), uint32_t(c.y)))
                    s.terrain[i] = v;
                return nothing;
            } else if constexpr (std::is_same_v<T, TerrainRect>) {
                fill_rect(s, geometry::CellRect::spanning(c.x0, c.y0, c.x1, c.y1).clip(w, h), c.code);
                return nothing;
            } else if constexpr (std::is_same_v<T, PlaceObjects>) {
                const auto r = geometry::CellRect::brush(c.x, c.y, c.brush).clip(w, h);
                if (!r) return base::err(outside(c.x, c.y));
                for (int32_t y = r->y0; y <= r->y1; ++y)
                    for (int32_t x = r->x0; x <= r->x1; ++x) {
                        const qm::qmm::MapObject o{uint16_t(x), uint16_t(y), c.sprite, c.object_class};
                        if (std::find(s.objects.begin(), s.objects.end(), o) != s.objects.end()) continue;
                        // Sorted by row, then column; after objects already on the cell.
                        const auto at =
                            std::upper_bound(s.objects.begin(), s.objects.end(), o, [](const auto& a, const auto& b) {
                                return std::pair(a.y, a.x) < std::pair(b.y, b.x);
                            });
                        s.objects.insert(at, o);
                    }
                return nothing;
            } else if constexpr (std::is_same_v<T, EraseObjects>) {
                const auto r = geometry::CellRect::brush(c.x, c.y, c.brush);
                std::erase_if(s.objects, [&](const qm::qmm::MapObject& o) {
                    if (!r.contains(o.x, o.y)) return false;
                    const bool massif = geometry::is_massif(o.object_class);
                    return c.filter == 0 || (c.filter == 1 && massif) || (c.filter == 2 && !massif);
                });
                return nothing;
            } else if constexpr (std::is_same_v<T, PlaceBuilding>) {
                if (s.buildings.size() >= 255) return base::err(no_room("buildings (at most 255)"));
                if (auto f = check_footprint(w, h, c.x, c.y, c.width, c.height); !f) return base::err(f.error());
                s.buildings.push_back(
                    defaults::new_building(s, c.x, c.y, c.type, c.picture_kind, c.picture_variant, c.width, c.height));
                return std::optional<uint32_t>(uint32_t(s.buildings.size()));
            } else if constexpr (std::is_same_v<T, MoveBuilding>) {
                if (c.id < 1 || c.id > s.buildings.size()) return base::err(none(K::NoBuilding, c.id));
                auto& b = s.buildings[c.id - 1];
                if (auto f = check_footprint(w, h, c.x, c.y, b.width, b.height); !f) return base::err(f.error());
                b.x = c.x;
                b.y = c.y;
                return nothing;
            } else if constexpr (std::is_same_v<T, EditBuilding>) {
                if (c.id < 1 || c.id > s.buildings.size()) return base::err(none(K::NoBuilding, c.id));
                s.buildings[c.id - 1] = std::move(c.record);
                return nothing;
            } else if constexpr (std::is_same_v<T, PlaceArmy>) {
                if (s.armies.size() >= 255) return base::err(no_room("armies (at most 255)"));
                if (!on_map(s, c.x, c.y)) return base::err(outside(c.x, c.y));
                const uint8_t id = uint8_t(s.armies.size() + 1);
                s.armies.push_back(defaults::new_army(s, id, c.x, c.y));
                return std::optional<uint32_t>(id);
            } else if constexpr (std::is_same_v<T, MoveArmy> || std::is_same_v<T, MovePoint>) {
                constexpr bool army = std::is_same_v<T, MoveArmy>;
                auto& list = [&]() -> auto& {
                    if constexpr (army) return s.armies;
                    else return s.points;
                }
                ();
                if (c.id < 1 || c.id > list.size()) return base::err(none(army ? K::NoArmy : K::NoPoint, c.id));
                if (!on_map(s, c.x, c.y)) return base::err(outside(c.x, c.y));
                list[c.id - 1].x = c.x;
                list[c.id - 1].y = c.y;
                return nothing;
            } else if constexpr (std::is_same_v<T, EditArmy> || std::is_same_v<T, EditPoint>) {
                constexpr bool army = std::is_same_v<T, EditArmy>;
                auto& list = [&]() -> auto& {
                    if constexpr (army) return s.armies;
                    else return s.points;
                }
                ();
                if (c.id < 1 || c.id > list.size()) return base::err(none(army ? K::NoArmy : K::NoPoint, c.id));
                if (c.record.id != c.id) return base::err(EditError{K::IdIsPosition, 0, 0, 0, {}});
                list[c.id - 1] = std::move(c.record);
                return nothing;
            } else if constexpr (std::is_same_v<T, PlacePoint>) {
                if (s.points.size() >= 255) return base::err(no_room("points (at most 255)"));
                if (!on_map(s, c.x, c.y)) return base::err(outside(c.x, c.y));
                const std::array<uint8_t, qm::qmm::Point::SIZE> zero{};
                auto p = qm::qmm::Point::read(zero);
                p.x = c.x;
                p.y = c.y;
                p.id = uint8_t(s.points.size() + 1);
                uint32_t largest = 0;
                for (const auto& q : s.points) largest = std::max<uint32_t>(largest, q.unknown_36);
                p.unknown_36 = uint16_t(s.points.empty() ? 1 : std::min<uint32_t>(largest + 1, 65535));
                p.model = c.lantern ? 8 : 9;
                p.radius = c.lantern ? 5 : 0;
                p.unknown_40 = c.lantern ? 1 : 0;  // active at the start
                s.points.push_back(p);
                return std::optional<uint32_t>(p.id);
            } else if constexpr (std::is_same_v<T, EditSettings>) {
                if (c.settings.header.width != w || c.settings.header.height != h)
                    return base::err(EditError{K::SizeFixed, 0, 0, 0, {}});
                put_settings(s, std::move(c.settings));
                return nothing;
            } else if constexpr (std::is_same_v<T, AddNamedCharacter>) {
                if (s.named_characters.size() >= 32) return base::err(no_room("named characters (32)"));
                // The unit lives in the character; the header bytes behind it read as 0.
                s.named_characters.push_back({std::move(c.name), c.unit});
                return std::optional<uint32_t>(uint32_t(s.named_characters.size()));
            } else if constexpr (std::is_same_v<T, NewEvent>) {
                auto e = events::new_event(s, c.type);
                if (s.events.size() >= 5000) return base::err(no_room("events (at most 5000)"));
                s.events.push_back(std::move(e));
                return std::optional<uint32_t>(uint32_t(s.events.size()));
            } else if constexpr (std::is_same_v<T, DuplicateEvent>) {
                if (c.id < 1 || c.id > s.events.size()) return base::err(none(K::NoEvent, c.id));
                auto id = push_event(s.events[c.id - 1]);
                if (!id) return base::err(id.error());
                return std::optional<uint32_t>(*id);
            } else {
                static_assert(std::is_same_v<T, EditEvent>);
                if (c.id < 1 || c.id > s.events.size()) return base::err(none(K::NoEvent, c.id));
                c.record.flags = qm::qmm::FlagScript::from_title(c.record.title);
                s.events[c.id - 1] = std::move(c.record);
                return nothing;
            }
        },
        cmd);
}

}  // namespace editor::doc
