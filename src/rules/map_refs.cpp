#include "rules/map_refs.hpp"

#include <algorithm>

#include "rules/content/content.hpp"
#include "rules/game/game.hpp"
#include "rules/words.hpp"

namespace rules::map_refs {

Unknown collect(std::span<const uint32_t> units, std::span<const uint32_t> items, const content::Content& c) {
    Unknown u;
    for (uint32_t id : units)
        if (id != 0 && !c.unit_index.contains(id)) u.units.push_back(id);
    for (uint32_t id : items)
        if (id != 0 && !c.try_item(id)) u.items.push_back(id);
    for (auto* list : {&u.units, &u.items}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    return u;
}

namespace {

struct Gather {
    std::vector<uint32_t> units, items;

    void unit(const units::Unit& u) {
        units.push_back(u.def);
        items.insert(items.end(), u.potions.begin(), u.potions.end());
        for (const auto& cell : u.items)
            if (cell) items.push_back(*cell);
    }
    void troops(const std::vector<world::Troop>& ts) {
        for (const auto& t : ts) units.push_back(t.unit);
    }
    void army(const world::Army& a) {
        troops(a.troops);
        items.insert(items.end(), a.items.begin(), a.items.end());
    }
};

}  // namespace

Unknown unknown_in_game(const game::Game& g, const content::Content& c) {
    Gather s;
    for (const auto& u : g.squad) s.unit(u);
    for (const auto& cell : g.pack.cells())
        if (cell) s.items.push_back(*cell);
    const world::World& w = g.world;
    for (const auto& loc : w.locations) {
        for (const auto& u : loc.stationed) s.unit(u);
        s.troops(loc.garrison);
        for (const auto& r : loc.recruits) s.units.push_back(r.unit);
        s.items.insert(s.items.end(), loc.treasure.begin(), loc.treasure.end());
        if (loc.shop)
            for (const auto& p : loc.shop->places)
                if (p) s.items.push_back(p->item);
    }
    for (const auto& a : w.armies) s.army(a);
    for (const auto& a : w.inactive) s.army(a);
    for (const auto& r : w.respawns) s.army(r.army);
    s.troops(w.gang);
    return collect(s.units, s.items, c);
}

namespace {

std::string joined(const std::vector<uint32_t>& ids) {
    std::string out;
    for (uint32_t id : ids) out += (out.empty() ? "" : ", ") + std::to_string(id);
    return out;
}

}  // namespace

std::string Unknown::text() const {
    std::string u = joined(units), i = joined(items);
    const char* tmpl = !units.empty() && !items.empty() ? "units {units}; items {items}"
                       : !units.empty()                ? "units {units}"
                                                       : "items {items}";
    return words::fill(words::tr(tmpl), {{"units", u}, {"items", i}});
}

}  // namespace rules::map_refs
