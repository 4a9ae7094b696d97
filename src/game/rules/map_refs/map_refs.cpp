#include "game/rules/map_refs/map_refs.hpp"

#include <algorithm>

#include "formats/qm/qmm/fields.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/words/words.hpp"

namespace rules::map_refs {

Unknown collect(std::span<const uint32_t> units, std::span<const uint32_t> items, const content::Content& c) {
    Unknown u;
    for (uint32_t id : units)
        if (id != 0 && !c.try_unit(id)) u.units.push_back(id);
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

// The six 3-byte slots from `at`: a slot counts when any of its bytes is set
// (or always, for the building's second list).
void slots(const uint8_t* rec, size_t at, bool all, std::vector<uint32_t>& out) {
    for (size_t i = 0; i < 6; ++i) {
        const uint8_t* s = rec + at + 3 * i;
        if (all || s[0] || s[1] || s[2]) out.push_back(s[0]);
    }
}

void bytes(const uint8_t* rec, size_t from, size_t to, std::vector<uint32_t>& out) {
    for (size_t i = from; i <= to; ++i) out.push_back(rec[i]);
}

// A record's bytes as the map file stores them.
template <class R>
std::array<uint8_t, R::SIZE> raw(const R& r) {
    std::array<uint8_t, R::SIZE> b{};
    qm::qmm::fields::write_record(r, b.data());
    return b;
}

}  // namespace

Unknown unknown(const qm::qmm::Scenario& map, const content::Content& c) {
    std::vector<uint32_t> units, items;
    std::array<uint8_t, qm::qmm::Header::SIZE> head{};
    qm::qmm::Header::layout(map.header, qm::qmm::fields::Writer{head.data()});
    for (size_t block : {79, 129, 179}) {
        slots(head.data(), block, false, units);
        bytes(head.data(), block + 22, block + 24, items);
    }
    for (const auto& n : map.named_characters) units.push_back(n.unit);
    for (const auto& b : map.buildings) {
        auto r = raw(b);
        for (size_t i = 0; i < 64; ++i) items.push_back(uint32_t{r[136 + 2 * i]} | uint32_t{r[137 + 2 * i]} << 8);
        slots(r.data(), 264, true, units);
        slots(r.data(), 314, false, units);
    }
    for (const auto& a : map.armies) {
        auto r = raw(a);
        units.push_back(r[26]);
        slots(r.data(), 28, false, units);
        bytes(r.data(), 50, 52, items);
    }
    for (const auto& e : map.events) {
        auto r = raw(e);
        bytes(r.data(), 37, 39, units);
        bytes(r.data(), 47, 49, items);
        if (r[82] != 200 && r[82] != 201) units.push_back(r[82]);
        bytes(r.data(), 97, 100, units);
        for (size_t i = 105; i <= 108; ++i)
            if (r[i] != 254 && r[i] != 255) units.push_back(r[i]);
        bytes(r.data(), 113, 120, items);
        units.push_back(r[137]);
    }
    return collect(units, items, c);
}

Unknown unknown_in_game(const playthrough::Game& g, const content::Content& c) {
    Gather s;
    for (const auto& u : g.squad) s.unit(u);
    for (const auto& cell : g.pack.cells())
        if (cell) s.items.push_back(*cell);
    const world::World& w = g.world;
    for (const auto& loc : w.locations) {
        for (const auto& st : loc.stationed) s.unit(st.unit);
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
                       : !units.empty()                 ? "units {units}"
                                                        : "items {items}";
    return words::fill(words::tr(tmpl), {{"units", u}, {"items", i}});
}

}  // namespace rules::map_refs
