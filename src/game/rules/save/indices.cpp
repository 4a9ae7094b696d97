#include "game/rules/save/indices.hpp"

#include <algorithm>

#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"

namespace rules::save {

namespace {

std::string said(std::string_view field, uint64_t value) { return std::string(field) + " " + std::to_string(value); }

bool army_uid_known(const world::World& w, uint32_t uid) {
    for (const auto* list : {&w.armies, &w.inactive})
        for (const world::Army& a : *list)
            if (a.uid == uid) return true;
    return false;
}

}  // namespace

std::optional<std::string> out_of_range(const playthrough::Game& g, const content::Content& c,
                                        const std::set<uint8_t>& map_armies) {
    const world::World& w = g.world;
    const size_t locations = w.locations.size();
    const auto location = [&](std::string_view field, const std::optional<uint64_t>& at) -> std::optional<std::string> {
        if (at && *at >= locations) return said(field, *at);
        return std::nullopt;
    };
    for (const auto& [field, at] :
         {std::pair<std::string_view, const std::optional<uint64_t>*>{"location", &g.location},
          {"bridge_stood_on", &g.bridge_stood_on},
          {"ship_yard", &g.ship_yard},
          {"offered_at", &g.offered_at}})
        if (auto bad = location(field, *at)) return bad;
    if (g.offer && g.offer->first >= locations) return said("offer", g.offer->first);
    if (g.foe) {
        if (const auto* f = std::get_if<playthrough::GarrisonFoe>(&*g.foe); f && f->location >= locations)
            return said("foe", f->location);
        if (const auto* f = std::get_if<playthrough::ArmyFoe>(&*g.foe); f && f->army >= w.armies.size())
            return said("foe", f->army);
    }
    if (g.talk_to && !army_uid_known(w, *g.talk_to)) return said("talk_to", *g.talk_to);
    if (g.held_item && !c.try_item(*g.held_item)) return said("held_item", *g.held_item);
    for (const auto& [field, list] : {std::pair{"world.armies.home", &w.armies}, {"world.inactive.home", &w.inactive}})
        for (const auto& a : *list)
            if (a.home && *a.home >= locations) return said(field, *a.home);
    for (const auto& r : w.respawns)
        if (r.army.home && *r.army.home >= locations) return said("world.respawns.army.home", *r.army.home);
    // The hero's cells: play reads the map at each of them.
    const map::TileMap& m = w.tiles();
    const auto cell = [&](std::string_view field, int32_t x, int32_t y) -> std::optional<std::string> {
        if (m.inside(x, y)) return std::nullopt;
        return std::string(field) + " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    };
    const map::Cell at = g.tile();
    if (auto bad = cell("pos", at.first, at.second)) return bad;
    for (const auto& c : g.path)
        if (auto bad = cell("path", c[0], c[1])) return bad;
    for (const auto& [field, c] : {std::pair{"goal", &g.goal}, {"back_to", &g.back_to}})
        if (*c)
            if (auto bad = cell(field, (**c)[0], (**c)[1])) return bad;
    for (const auto& r : g.pending_reveals)
        if (auto bad = cell("pending_reveals", r[0], r[1])) return bad;

    if (!g.script) return std::nullopt;
    const events::EventEngine& e = *g.script;
    const size_t events = e.count();
    const auto event = [&](uint64_t n) { return n >= 1 && n <= events; };
    if (e.pending && !event(*e.pending)) return said("script.pending", *e.pending);
    if (e.window && !event(*e.window)) return said("script.window", *e.window);
    for (uint16_t n : e.journal)
        if (!event(n)) return said("script.journal", n);
    for (uint16_t n : e.completed)
        if (!event(n)) return said("script.completed", n);
    // Every building and point of the map has its entry, events or none.
    if (e.last_place && !e.by_place.contains(*e.last_place)) {
        const auto* b = std::get_if<events::AtBuilding>(&*e.last_place);
        return said("script.last_place", b ? b->number : std::get<events::AtPoint>(*e.last_place).number);
    }
    const auto army = [&](uint8_t id) {
        if (id == 0) return false;
        if (map_armies.contains(id)) return true;
        for (const auto* list : {&w.armies, &w.inactive})
            for (const world::Army& a : *list)
                if (a.id == id) return true;
        return std::any_of(w.respawns.begin(), w.respawns.end(), [&](const auto& r) { return r.army.id == id; });
    };
    if (e.meeting && !army(*e.meeting)) return said("script.meeting", *e.meeting);
    if (e.last_met && !army(*e.last_met)) return said("script.last_met", *e.last_met);
    return std::nullopt;
}

std::optional<std::string> edits_out_of_range(const events::EventEngine& saved, size_t events) {
    for (const auto& [n, offset, value] : saved.edits)
        if (n == 0 || n > events) return said("script.edits", n);
    return std::nullopt;
}

}  // namespace rules::save
