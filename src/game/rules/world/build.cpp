// Building a world from a source map: locations from buildings, armies with
// seated troops and handed-out artefacts, and the map's static data.
#include <algorithm>
#include <cmath>

#include "core/diag/log.hpp"
#include "core/diag/panic.hpp"
#include "formats/qm/qmm/qmm.hpp"
#include "game/rules/ai/wear.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/world/map_fields.hpp"
#include "game/rules/world/world.hpp"

namespace rules::world {

namespace {

std::vector<TroopGroup> groups_of(const std::array<qm::qmm::TroopSlot, 6>& slots) {
    std::vector<TroopGroup> out;
    for (const auto& s : slots)
        if (s.unit > 3 && s.count > 0) out.push_back({s.unit, s.level + 1, s.count});
    return out;
}

size_t filled(const units::Cells& cells) {
    return static_cast<size_t>(std::count_if(cells.begin(), cells.end(), [](const auto& c) { return c.has_value(); }));
}

// Gives the item to the troop that gains most from it (the earliest of
// equals); false when nobody can wear it.
bool hand_out(const content::Content& c, std::vector<Troop>& troops, uint32_t item) {
    std::optional<size_t> chosen;
    int32_t best = 0;
    for (size_t i = 0; i < troops.size(); ++i) {
        std::optional<int32_t> gain = troops[i].gain_of(c, item, 0);
        if (gain && *gain > best) {
            best = *gain;
            chosen = i;
        }
    }
    if (!chosen) return false;
    troops[*chosen].wear_item(c, item);
    return true;
}

// Counts troops that found no formation cell, saturating.
void count_dropped(uint64_t& dropped, uint64_t n) { dropped = dropped + n < dropped ? UINT64_MAX : dropped + n; }

// A map whose troops name units the game lacks would otherwise play with
// emptier armies and nobody the wiser: each holder's loss goes to the log.
void log_dropped(const std::string& holder, const Placed& p) {
    uint64_t lacking = 0;
    for (const auto& [unit, n] : p.lacking) {
        lacking += n;
        diag::log("world: " + holder + " loses " + std::to_string(n) + (n == 1 ? " troop" : " troops") + " of unit " +
                  std::to_string(unit) + ": the game has no such unit");
    }
    if (p.not_placed > lacking)
        diag::log("world: " + holder + " loses " + std::to_string(p.not_placed - lacking) +
                  " troops: no room in its formation");
}

std::string holder_name(std::string_view what, uint32_t number, const std::string& name) {
    std::string out = std::string(what) + " " + std::to_string(number);
    if (!name.empty()) out += " \u00ab" + name + "\u00bb";
    return out;
}

bool has_item(const content::Content& c, uint32_t id) { return id != 0 && c.try_item(id) != nullptr; }

Location location_from(const qm::qmm::Building& b, size_t index, size_t count, const content::Content& c,
                       uint64_t start, uint64_t& dropped) {
    MapBuildingFields f = fields_of(b);
    Location l;
    l.id = static_cast<uint16_t>(index + 1);
    l.kind = b.type_code < 16 ? static_cast<LocationKind>(b.type_code) : LocationKind::Smithy;
    l.anchor = {b.x, b.y};
    l.tile = l.anchor;
    l.size = {std::max<int32_t>(b.width, 1), std::max<int32_t>(b.height, 1)};
    l.name = qm::qmm::collapse_spaces(b.name);
    l.owner_name = qm::qmm::collapse_spaces(b.owner_name);
    l.description = qm::qmm::collapse_spaces(b.description);
    l.picture = {b.picture_type, b.picture_variant};
    if (b.owner == 0) l.owner = PlayerOwner{};
    else if (b.owner == 255) l.owner = NeutralOwner{};
    else l.owner = ArmyOwner{b.owner};
    l.faction = b.faction;
    for (size_t i = 0; i < 4; ++i) l.relations[i] = static_cast<uint8_t>(b.attitudes[i]);
    l.attitude = b.attitudes[0];
    l.gold_income = f.gold_income;
    l.gold_max = f.gold_max;
    l.mana_income = f.mana_income;
    l.mana_max = f.mana_max;
    if (l.kind == LocationKind::Village) {
        l.tribute_gold = l.gold_income;
        l.tribute_mana = l.mana_income;
    }
    bool garrisoned = l.kind == LocationKind::Town || l.kind == LocationKind::Castle || l.kind == LocationKind::Fort ||
                      l.kind == LocationKind::Ruins;
    if (garrisoned) {
        Placed p = place_troops(c, {}, groups_of(b.garrison));
        count_dropped(dropped, p.not_placed);
        log_dropped(holder_name("building", l.id, l.name), p);
        l.garrison = std::move(p.troops);
        for (auto& t : l.garrison) t.last_paid = start;
    }
    l.garrison_defence = f.extra_defence;
    bool any_hire = std::any_of(b.barracks.begin(), b.barracks.end(), [](const auto& s) { return s.unit != 0; });
    if (f.has_barracks || any_hire)
        for (uint8_t k = 0; k < 6; ++k) {
            const auto& s = b.barracks[k];
            if (s.unit == 0 || !c.try_unit(s.unit)) continue;
            l.recruits.push_back({s.unit, int32_t{s.start}, std::max<int32_t>(s.most, s.start), 0, k});
        }
    l.recruit_all_types = f.all_types;
    l.has_barracks = f.has_barracks;
    if (l.kind == LocationKind::Town || l.kind == LocationKind::Market || l.kind == LocationKind::Church) {
        bool any = b.prices_in_use != 0;
        for (size_t k = 0; k < 12; ++k) any = any || has_item(c, b.goods[k]);
        if (any) {
            Shop s;
            for (size_t k = 0; k < 12; ++k) {
                if (has_item(c, b.goods[k])) s.places.push_back(Good{b.goods[k], true});
                else s.places.push_back(std::nullopt);
            }
            s.random = b.prices_in_use;
            s.timer = 1;
            int32_t lo = b.lowest_price, hi = b.highest_price;
            if (s.random != 0) {
                int32_t top = 0;
                for (const auto& it : c.items) top = std::max<int32_t>(top, it.cost);
                int32_t upper = std::min(top, hi);
                if (!(upper > lo)) lo = 0;
                hi = upper == 0 ? top : upper;
            }
            s.price = {lo, hi};
            l.shop = std::move(s);
        }
    }
    if (l.kind == LocationKind::Ruins) {
        l.treasure_gold = b.highest_price;
        for (size_t k = 0; k < 12; ++k) {
            int16_t v = static_cast<int16_t>(b.goods[k]);
            if (v != 0) l.numbers.push_back(static_cast<uint32_t>(std::abs(int32_t{v})));
        }
        std::vector<uint32_t> artefacts;
        for (size_t k = 0; k < 5; ++k)
            if (has_item(c, b.goods[k])) artefacts.push_back(b.goods[k]);
        if (l.garrison.empty()) {
            l.treasure = artefacts;
        } else {
            l.strengths_bare = !artefacts.empty();
            for (uint32_t a : artefacts)
                if (!hand_out(c, l.garrison, a)) l.treasure.push_back(a);
        }
    }
    for (uint8_t s : b.spells)
        if (s) l.spells.push_back(s);
    size_t n = std::min<size_t>(b.local_event_count, 64);
    for (size_t k = 0; k < n; ++k)
        if (b.local_events[k]) l.events.push_back(b.local_events[k]);
    if (b.linked_building >= 1 && b.linked_building <= count) l.linked = b.linked_building - 1u;
    return l;
}

uint8_t figure_of(const qm::qmm::Army& a, const MapArmyFields& f, const content::Content& c, bool at_sea) {
    uint8_t fig = f.behaviour == 0 ? 6 : f.behaviour == 1 ? 4 : 5;
    int L = a.leader == 0 ? 0 : a.leader - 1;
    const auto* u = c.try_unit(static_cast<uint32_t>(L + 1));
    if (u && u->nature == qm::data::Nature::Undead) {
        if ((L >= 42 && L <= 44) || L == 46) fig = 8;
        else if (L >= 50 && L <= 52) fig = 9;
        else fig = 7;
    } else if (L == 1 || (L >= 25 && L <= 33) || L == 36 || L == 37 || L == 38 || L == 70 || L == 75 || L == 82 ||
               L == 83) {
        fig = 10;
    }
    if (at_sea && f.ship <= 3) fig = f.ship <= 1 ? 3 : f.ship == 2 ? 12 : 11;
    return fig;
}

}  // namespace

Placed place_troops(const content::Content& c, std::vector<formation::Slot> taken,
                    const std::vector<TroopGroup>& groups) {
    Placed out;
    const auto& fm = c.formation;
    auto order = fm.col_order();
    for (const auto& g : groups) {
        if (!c.try_unit(g.unit)) {
            const auto n = static_cast<uint64_t>(std::max(g.count, 0));
            out.not_placed += n;
            if (n == 0) continue;
            auto same =
                std::find_if(out.lacking.begin(), out.lacking.end(), [&](const auto& l) { return l.first == g.unit; });
            if (same == out.lacking.end()) out.lacking.emplace_back(g.unit, n);
            else same->second += n;
            continue;
        }
        for (int32_t k = 0; k < g.count; ++k) {
            auto cell = fm.first_free(taken, order);
            if (!cell || taken.size() >= fm.capacity()) {
                ++out.not_placed;
                continue;
            }
            taken.push_back(*cell);
            Troop t;
            t.unit = g.unit;
            t.level = std::max(g.level, 1);
            t.slot = *cell;
            t.kind = content::WageKind::Recruit;
            out.troops.push_back(t);
        }
    }
    return out;
}

World World::from_scenario(const qm::qmm::Scenario& s, const content::Content& c) {
    int32_t width = static_cast<int32_t>(std::min<uint32_t>(s.header.width, INT32_MAX));
    int32_t height = static_cast<int32_t>(std::min<uint32_t>(s.header.height, INT32_MAX));
    // A map of no cells has neither rows nor columns: the reader takes a side
    // of any length when the other is 0, and a row table that long is absurd.
    if (width == 0 || height == 0) width = height = 0;
    std::vector<uint8_t> codes = s.terrain;
    // A grid that is not width × height keeps only the rows it holds whole,
    // so the map never grows past the data given.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) != codes.size()) {
        uint64_t rows = width == 0 ? 0 : codes.size() / static_cast<uint64_t>(width);
        height = static_cast<int32_t>(std::min<uint64_t>(rows, static_cast<uint64_t>(height)));
        if (height == 0) width = 0;
        codes.resize(static_cast<uint64_t>(width) * static_cast<uint64_t>(height));
    }
    std::vector<map::Decoration> decorations;
    decorations.reserve(s.objects.size());
    for (const auto& o : s.objects) decorations.push_back(map::decoration(o.x, o.y, o.object_class, o.sprite));
    map::TileMap tiles =
        map::TileMap::from_codes(map::Grid::Square, width, height, std::move(codes), std::move(decorations));

    World w = empty(s.texts[0], map::TileMap(), static_cast<double>(s.header.start_value) + 1.0);
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 4; ++j) w.relations[i][j] = static_cast<uint8_t>(s.header.relations[i][j]);
    w.event_infos.reserve(s.events.size());
    for (const auto& e : s.events) {
        std::string t = e.display_title();
        size_t a = t.find_first_not_of(" \t\r\n");
        size_t b = t.find_last_not_of(" \t\r\n");
        w.event_infos.push_back({a == std::string::npos ? std::string() : t.substr(a, b - a + 1),
                                 static_cast<uint8_t>(e.kind < 5 ? e.kind : 0)});
    }
    for (const auto& p : s.points)
        w.points.push_back({p.x, p.y, p.radius, p.model, p.radius != 0 && point_active(p), p.id});
    for (const auto& n : s.named_characters) w.character_names.push_back(n.name);
    for (const auto& a : s.armies) w.army_names.push_back(qm::qmm::collapse_spaces(a.name));

    uint64_t start = clock::whole_minutes(w.start.minutes);  // wage time of the start
    w.locations.reserve(s.buildings.size());
    for (size_t i = 0; i < s.buildings.size(); ++i)
        w.locations.push_back(location_from(s.buildings[i], i, s.buildings.size(), c, start, w.dropped_units));
    w.place_buildings(std::move(tiles));

    const map::TileMap& m = *w.map;
    for (const auto& ma : s.armies) {
        MapArmyFields f = fields_of(ma);
        std::vector<TroopGroup> groups;
        bool led = ma.leader != 0 && ma.leader != 254;
        if (led) groups.push_back({ma.leader, f.leader_level + 1, 1});
        for (const auto& g : groups_of(ma.troops)) groups.push_back(g);
        Placed p = place_troops(c, {}, groups);
        count_dropped(w.dropped_units, p.not_placed);
        log_dropped(holder_name("army", ma.id, qm::qmm::collapse_spaces(ma.name)), p);
        Army a;
        a.troops = std::move(p.troops);
        if (led && !a.troops.empty()) a.troops[0].kind = content::WageKind::Leader;
        for (auto& t : a.troops) t.last_paid = start;
        a.post = {ma.x, ma.y};
        map::Point centre = m.center(ma.x, ma.y);
        a.pos = {centre.first, centre.second};
        auto cover = w.location_covering(ma.x, ma.y);
        bool bridge = cover && *cover < w.locations.size() && is_bridge(w.locations[*cover].kind);
        uint8_t code = m.surface_code(ma.x, ma.y);
        bool at_sea = !bridge && m.inside(ma.x, ma.y) && map::is_sea_code(code);
        a.ship = at_sea ? std::max<uint8_t>(f.ship, 1) : 0;
        a.figure = figure_of(ma, f, c, at_sea);
        a.attitude = w.attitude_of(ma.faction, ma.attitudes[0]);
        if (ma.home_building >= 1 && ma.home_building <= w.locations.size()) a.home = ma.home_building - 1u;
        a.id = ma.id;
        a.uid = ma.id;
        a.model = ma.model;
        a.faction = ma.faction;
        a.gold = f.gold;
        a.patrols = f.patrols;
        a.patrol_radius = f.patrol_radius;
        a.ship_marker = ma.leader == 254;
        int32_t speed = std::max(5 - int32_t{f.speed}, 1);
        if (ma.leader == 2) speed = std::max(speed - 1, 1);
        a.speed = static_cast<uint32_t>(speed);
        a.ai = ai::AiProfile::from_qm(ma);
        a.name = qm::qmm::collapse_spaces(ma.name);
        a.leader_name = qm::qmm::collapse_spaces(ma.leader_name);
        a.description = qm::qmm::collapse_spaces(ma.description);
        if (!a.troops.empty() && ma.leader != 0) a.troops[0].named = f.named;
        for (uint8_t it : ma.artefacts)
            if (has_item(c, it) && !hand_out(c, a.troops, it)) a.items.push_back(it);
        if (!a.troops.empty()) a.troops[0].personal = static_cast<uint8_t>(filled(a.troops[0].worn));
        if (ma.spell != 0 && !a.troops.empty())
            for (auto& t : a.troops) t.spells[0] = units::SpellSlot{ma.spell, 1036800000};
        (f.inactive ? w.inactive : w.armies).push_back(std::move(a));
    }
    return w;
}

std::vector<uint32_t> World::start_buildings(const qm::qmm::Scenario& s, uint8_t hero_class) const {
    std::vector<uint32_t> out;
    if (hero_class > 2) return out;
    uint8_t sb = s.header.hero_classes[hero_class].start_building;
    if (sb != 0 && sb - 1u < locations.size()) out.push_back(sb - 1u);
    for (size_t i = 0; i < s.buildings.size() && i < locations.size(); ++i)
        if (fields_of(s.buildings[i]).starts_for_class[hero_class]) out.push_back(static_cast<uint32_t>(i));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

HeroStart World::hero_start(const qm::qmm::Scenario& s, const content::Content& c, uint8_t hero_class) const {
    const auto& classes = s.header.hero_classes;
    uint8_t k = hero_class;
    if (k > 2 || !classes[k].offered()) {
        for (uint8_t i = 0; i < 3; ++i)
            if (classes[i].offered()) {
                k = i;
                break;
            }
    }
    if (k > 2) k = 0;  // an unknown class with no start anywhere reads as the first
    const auto& hc = classes[k];
    HeroStart h;
    auto order = c.formation.col_order();
    auto hero = c.formation.first_free({}, order);
    if (!hero) diag::panic("empty formation");
    h.hero_slot = *hero;
    Placed p = place_troops(c, {*hero}, groups_of(hc.troops));
    log_dropped("the hero", p);
    h.troops = std::move(p.troops);
    for (uint8_t it : hc.artefacts)
        if (has_item(c, it)) h.items.push_back(it);
    for (uint8_t sp : hc.spells)
        if (sp) h.spells.push_back(sp);
    h.gold = static_cast<int16_t>(hc.gold & 0xffff);
    h.mana = static_cast<int16_t>(hc.mana & 0xffff);
    h.start_cell = {hc.start_x, hc.start_y};
    h.location = location_at(hc.start_x, hc.start_y);
    h.owned = start_buildings(s, k);
    h.hero_class = hero_class;
    return h;
}

}  // namespace rules::world
