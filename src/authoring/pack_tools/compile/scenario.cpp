#include "authoring/pack_tools/compile/scenario.hpp"

#include <algorithm>
#include <optional>
#include <variant>

#include "authoring/pack_tools/compile/ext.hpp"
#include "authoring/pack_tools/compile/objects.hpp"
#include "authoring/pack_tools/compile/raw.hpp"
#include "packages/pack/terrain/terrain.hpp"

namespace pack_tools::compile {

namespace {

constexpr std::size_t MAX_RECORDS = 255;

// Army byte places the record type does not name.
constexpr std::size_t ARMY_GOLD = 6, ARMY_SHIP = 13, ARMY_LEADER_LEVEL = 27, ARMY_NAMED = 58, ARMY_BEHAVIOUR = 59,
                      ARMY_INACTIVE = 63, ARMY_EXP_CORRECTION = 71, ARMY_GARRISON_STRENGTH = 82;
// Building byte places the record type does not name.
constexpr std::size_t B_INCOME = 282, B_HAS_BARRACKS = 284, B_GOLD_MAX = 296;
// Point byte place of the active flag.
constexpr std::size_t P_ACTIVE = 40;

std::optional<std::uint8_t> faction_code(std::string_view word) {
    if (word == "player") return 1;
    if (word == "ally") return 2;
    if (word == "neighbour") return 3;
    if (word == "enemy") return 4;
    return std::nullopt;
}

struct Model {
    std::string_view word;
    std::uint8_t code, behaviour;
};
constexpr Model MODELS[] = {{"feudal", 4, 0},       {"bandits", 5, 1}, {"peasants", 6, 2}, {"inactive", 7, 0},
                            {"necromancer", 10, 0}, {"ghosts", 11, 0}, {"zombies", 12, 0}};

std::optional<std::uint8_t> ship_code(std::string_view word) {
    if (word == "none") return 0;
    if (word == "hero") return 1;
    if (word == "pirate") return 2;
    if (word == "merchant") return 3;
    return std::nullopt;
}

std::array<std::int8_t, 4> relations_row(const pack::map::MapFile& map, std::uint8_t code) {
    return map.relations[code - 1];
}

std::array<qm::qmm::TroopSlot, 6> as_slots(const std::array<std::uint8_t, 18>& b) {
    std::array<qm::qmm::TroopSlot, 6> out{};
    for (std::size_t i = 0; i < 6; ++i) out[i] = {b[i * 3], b[i * 3 + 1], b[i * 3 + 2]};
    return out;
}

template <class Resolve>
base::Result<std::array<std::uint8_t, 18>, std::string> encode_troops(const std::vector<pack::map::TroopSpec>& troops,
                                                                      Resolve&& resolve) {
    std::array<std::uint8_t, 18> out{};
    for (std::size_t i = 0; i < troops.size() && i < 6; ++i) {
        auto unit = resolve(troops[i].unit);
        if (!unit) return base::err(std::move(unit.error()));
        if (*unit > 255) return base::err("unit " + std::to_string(*unit) + " does not fit a troop slot");
        out[i * 3] = static_cast<std::uint8_t>(*unit);
        out[i * 3 + 1] = troops[i].level == 0 ? 0 : static_cast<std::uint8_t>(troops[i].level - 1);
        out[i * 3 + 2] = troops[i].count;
    }
    return out;
}

struct Ctx {
    const Ids& unit_ids;
    const Texts& texts;
    std::string where;
    const pack::map::MapFile& map;

    // Maps name the same few units many times over.
    mutable std::map<std::string, base::Result<std::uint32_t, std::string>, std::less<>> units;

    base::Result<std::uint32_t, std::string> unit(std::string_view text) const {
        if (const auto hit = units.find(text); hit != units.end()) return hit->second;
        return units.emplace(std::string(text), unit_of(text, unit_ids)).first->second;
    }
    base::Result<std::array<std::uint8_t, 18>, std::string> troops(
        const std::vector<pack::map::TroopSpec>& list) const {
        return encode_troops(list, [this](std::string_view text) { return unit(text); });
    }

    base::Result<std::string, std::string> text(std::string_view key) const {
        auto t = texts.get(key);
        if (!t) return base::err(where + ": " + t.error());
        return t;
    }
};

Compile<qm::qmm::Building> building_of(const Ctx& c, std::size_t index, const pack::map::BuildingSpec& b) {
    const std::string at = c.where + ": building `" + b.id + "`: ";
    const auto faction = faction_code(b.faction);
    if (!faction) return fail(at + "faction `" + b.faction + "`");
    const auto code = building_code(b.type);
    if (!code) return fail(at + "type `" + b.type + "`");
    auto garrison = c.troops(b.garrison);
    if (!garrison) return fail(at + garrison.error());
    const std::array<std::uint32_t, 2> size = b.size ? *b.size : *default_footprint(b.type);
    std::array<qm::qmm::HireSlot, 6> barracks{};
    for (std::size_t i = 0; i < b.recruit.size() && i < 6; ++i) {
        auto unit = c.unit(b.recruit[i].unit);
        if (!unit) return fail(at + unit.error());
        if (*unit > 255) return fail(at + "unit " + std::to_string(*unit) + " does not fit a troop slot");
        barracks[i] = {static_cast<std::uint8_t>(*unit), b.recruit[i].start, b.recruit[i].max};
    }
    const std::uint16_t gold_max = b.gold_max          ? *b.gold_max
                                   : b.income >= 16384 ? std::uint16_t{65535}
                                                       : static_cast<std::uint16_t>(4 * b.income);
    auto name = c.text(b.name);
    if (!name) return fail(name.error());
    std::string description;
    if (b.description) {
        auto d = c.text(*b.description);
        if (!d) return fail(d.error());
        description = std::move(*d);
    }
    qm::qmm::Building r;  // owner 255, every other field 0
    r.name = std::move(*name);
    r.description = std::move(description);
    r.x = static_cast<std::uint16_t>(b.cell.x);
    r.y = static_cast<std::uint16_t>(b.cell.y);
    r.type_code = *code;
    r.picture_type = *code;
    r.width = static_cast<std::uint8_t>(size[0]);
    r.height = static_cast<std::uint8_t>(size[1]);
    r.owner = *faction == 1 ? 0 : qm::qmm::Building::NO_OWNER;
    r.faction = *faction;
    r.attitudes = relations_row(c.map, *faction);
    r.garrison = as_slots(*garrison);
    r.barracks = barracks;
    {
        RawRecord raw(r);
        raw.u8(B_HAS_BARRACKS, b.recruit.empty() ? 0 : 1);
        raw.u16(B_INCOME, b.income);
        raw.u16(B_GOLD_MAX, gold_max);
        raw.done();
    }
    auto rawed = raw_building(c.where, "building[" + std::to_string(index) + "]", b, r);
    if (!rawed) return base::err(std::move(rawed.error()));
    return r;
}

struct ArmyBuilt {
    qm::qmm::Army army;
    std::optional<qm::qmm::NamedCharacter> leader;
};

Compile<ArmyBuilt> army_of(const Ctx& c, std::size_t index, const pack::map::ArmySpec& a) {
    const std::string at = c.where + ": army `" + a.id + "`: ";
    const auto faction = faction_code(a.faction);
    if (!faction) return fail(at + "faction `" + a.faction + "`");
    const Model* model = nullptr;
    for (const Model& m : MODELS)
        if (m.word == a.model) model = &m;
    if (!model) return fail(at + "model `" + a.model + "`");
    const auto ship = ship_code(a.ship.value_or("none"));
    if (!ship) return fail(c.where + ": army `" + a.id + "`: ship");
    auto troops = c.troops(a.troops);
    if (!troops) return fail(at + troops.error());
    if (a.gold > 65535) return fail(at + "gold " + std::to_string(a.gold) + " does not fit 16 bits");
    ArmyBuilt out;
    std::uint8_t leader_unit = 0, leader_level = 0;
    std::string leader_name;
    if (!a.leader) {
        for (std::size_t i = 0; i < 6; ++i)
            if ((*troops)[i * 3] || (*troops)[i * 3 + 1] || (*troops)[i * 3 + 2]) {
                leader_unit = (*troops)[i * 3];
                leader_level = (*troops)[i * 3 + 1];
                break;
            }
    } else {
        auto unit = c.unit(a.leader->unit);
        if (!unit) return fail(at + "leader: " + unit.error());
        if (*unit > 255) return fail(at + "leader: unit " + std::to_string(*unit) + " does not fit a troop slot");
        auto name = c.text(a.leader->name);
        if (!name) return fail(name.error());
        leader_name = *name;
        leader_unit = static_cast<std::uint8_t>(*unit);
        leader_level = a.leader->level == 0 ? 0 : static_cast<std::uint8_t>(a.leader->level - 1);
        out.leader = qm::qmm::NamedCharacter{std::move(*name), leader_unit};
    }
    auto name = c.text(a.name);
    if (!name) return fail(name.error());
    qm::qmm::Army& r = out.army;
    r.name = std::move(*name);
    r.leader_name = std::move(leader_name);
    r.x = static_cast<std::uint16_t>(a.cell.x);
    r.y = static_cast<std::uint16_t>(a.cell.y);
    r.id = static_cast<std::uint8_t>(index + 1);
    r.model = model->code;
    r.leader = leader_unit;
    r.troops = as_slots(*troops);
    r.faction = *faction;
    r.attitudes = relations_row(c.map, *faction);
    {
        RawRecord raw(r);
        raw.u16(ARMY_GOLD, static_cast<std::uint16_t>(a.gold));
        raw.u8(ARMY_LEADER_LEVEL, leader_level);
        raw.u8(ARMY_BEHAVIOUR, model->behaviour);
        raw.u8(ARMY_INACTIVE, a.model == "inactive" ? 1 : 0);
        raw.u8(ARMY_EXP_CORRECTION, 100);
        raw.u8(ARMY_SHIP, *ship);
        raw.u8(ARMY_GARRISON_STRENGTH, 50);
        raw.done();
    }
    return out;
}

qm::qmm::Point point_of(std::size_t number, const pack::map::Cell& cell, std::uint8_t radius, bool active) {
    const std::array<std::uint8_t, qm::qmm::Point::SIZE> zero{};
    qm::qmm::Point p = qm::qmm::Point::read(std::span<const std::uint8_t, qm::qmm::Point::SIZE>(zero));
    p.id = static_cast<std::uint8_t>(number);
    p.model = active ? 8 : 9;
    p.radius = radius;
    p.x = static_cast<std::uint16_t>(cell.x);
    p.y = static_cast<std::uint16_t>(cell.y);
    RawRecord raw(p);
    raw.u8(P_ACTIVE, active ? 1 : 0);
    raw.done();
    return p;
}

void put_army_named(qm::qmm::Army& a, std::uint8_t n) {
    RawRecord raw(a);
    raw.u8(ARMY_NAMED, n);
    raw.done();
}

qm::qmm::Event victory_event(const pack::map::Victory& v, std::uint32_t start, std::uint8_t building,
                             std::array<std::uint8_t, 2> armies) {
    std::array<std::uint8_t, qm::qmm::Event::SIZE> b{};
    b[1] = std::holds_alternative<pack::map::Reach>(v) ? 2 : 1;
    for (std::size_t i = 0; i < 4; ++i) b[2 + i] = static_cast<std::uint8_t>(start >> (8 * i));
    if (std::holds_alternative<pack::map::Capture>(v)) {
        b[29] = 1;
        b[30] = building;
        b[33] = 1;
    }
    if (std::holds_alternative<pack::map::DefeatAll>(v) || std::holds_alternative<pack::map::DefeatArmy>(v)) {
        b[66] = 1;
        b[67] = armies[0];
        b[68] = armies[1];
    }
    b[82] = 201;
    b[141] = 1;
    return qm::qmm::Event::read(std::span<const std::uint8_t, qm::qmm::Event::SIZE>(b)).event;
}

}  // namespace

base::Result<std::uint32_t, std::string> start_minutes(std::string_view where, std::string_view date) {
    auto d = pack::map::parse_date(date);
    if (!d) return base::err(std::string(where) + ": " + d.error());
    // In 64 bits: a late year must not wrap into an early date.
    const std::int64_t minutes =
        ((std::int64_t{d->year} * 12 + std::int64_t{d->month}) * 30 + std::int64_t{d->day} - 31) * 1440;
    if (minutes < 0 || minutes > 4294967295LL)
        return base::err(std::string(where) + ": start_date `" + std::string(date) + "` does not fit the game clock");
    return static_cast<std::uint32_t>(minutes);
}

Compile<Built> scenario_of(const pack::load::Package& package, const Ids& unit_ids, const Texts& texts,
                           std::string_view where_view, std::string_view map_id, const pack::map::MapFile& map,
                           const pack::terrain::Decoded* decoded) {
    const std::string where(where_view);
    const Ctx c{unit_ids, texts, where, map, {}};
    Built out;
    qm::qmm::Scenario& s = out.scenario;
    qm::qmm::Header& h = s.header;

    // 1-3. Palette and terrain.
    auto palette = pack::terrain::Palette::with_overrides(map.terrain_palette);
    if (!palette) return fail(where + ": " + palette.error());
    const std::string png_path = "maps/" + std::string(map_id) + "/terrain.png";
    const auto png = package.files.files.find(png_path);
    if (png == package.files.files.end()) return fail(png_path + " is missing");
    std::optional<pack::terrain::Decoded> own;
    if (!decoded)
        decoded = &own.emplace(pack::terrain::decode(reinterpret_cast<const std::uint8_t*>(png->second.data()),
                                                     png->second.size(), *palette));
    if (!*decoded) {
        pack::diag::Report r;
        for (const auto& p : decoded->error()) r.push(pack::diag::Severity::Error, png_path, std::nullopt, p.message);
        return base::err(std::move(r));
    }
    h.width = (*decoded)->width;
    h.height = (*decoded)->height;
    s.terrain = own ? std::move((*own)->codes) : (*decoded)->codes;
    h.relations = map.relations;
    h.unknown_272.fill(0);
    for (std::size_t i = 0; i < 7; ++i) h.unknown_272[i] = 1;  // carry_over

    // 4. Start date.
    auto start = start_minutes(where, map.start_date);
    if (!start) return fail(start.error());
    h.start_value = *start;

    // 5-6. Hero.
    auto hero_troops = c.troops(map.hero.troops);
    if (!hero_troops) return fail(where + ": hero: " + hero_troops.error());
    for (const std::string& word : map.hero.classes) {
        const std::size_t slot = word == "knight" ? 0 : word == "archmage" ? 1 : word == "ranger" ? 2 : 3;
        if (slot == 3) return fail(where + ": hero class `" + word + "` is unknown");
        qm::qmm::HeroClass& k = h.hero_classes[slot];
        k = {};
        k.gold = map.hero.gold;
        k.mana = map.hero.mana;
        k.troops = as_slots(*hero_troops);
        k.start_x = static_cast<std::uint16_t>(map.hero.cell.x);
        k.start_y = static_cast<std::uint16_t>(map.hero.cell.y);
    }

    // 7. Objects.
    std::vector<qm::qmm::MapObject> objects;
    objects.reserve(map.object.size());
    for (const auto& [span, o] : map.object) {
        auto rec = object_of(where, o);
        if (!rec) return base::err(std::move(rec.error()));
        objects.push_back(*rec);
    }
    const bool imported = package.manifest && package.manifest->imported_from;
    Ordered ordered = order_objects(std::move(objects), !imported);
    s.objects = std::move(ordered.objects);
    out.position = std::move(ordered.position);

    // 8. Records.
    if (map.army.size() > MAX_RECORDS) {
        pack::diag::Report r;
        r.push(pack::diag::Severity::Error, where, std::nullopt,
               std::to_string(map.army.size()) + " armies: a map holds 255 at most");
        return base::err(std::move(r));
    }
    s.buildings.reserve(map.building.size());
    for (std::size_t i = 0; i < map.building.size(); ++i) {
        auto b = building_of(c, i, map.building[i].value);
        if (!b) return base::err(std::move(b.error()));
        s.buildings.push_back(std::move(*b));
    }
    std::vector<std::size_t> led;  // armies whose table gives a leader
    s.armies.reserve(map.army.size());
    for (std::size_t i = 0; i < map.army.size(); ++i) {
        auto a = army_of(c, i, map.army[i].value);
        if (!a) return base::err(std::move(a.error()));
        if (a->leader) {
            s.named_characters.push_back(std::move(*a->leader));
            put_army_named(a->army, static_cast<std::uint8_t>(std::min<std::size_t>(s.named_characters.size(), 255)));
            led.push_back(i);
        }
        auto rawed = raw_army(where, "army[" + std::to_string(i) + "]", map.army[i].value, a->army);
        if (!rawed) return base::err(std::move(rawed.error()));
        s.armies.push_back(std::move(a->army));
    }
    const auto entry = package.maps.find(std::string(map_id));
    const bool has_events = entry != package.maps.end() && entry->second.events.has_value();
    const pack::map::Victory& v = map.victory.value;
    const bool reach = !has_events && std::holds_alternative<pack::map::Reach>(v);
    const std::size_t point_count = map.point.size() + (reach ? 1 : 0);
    if (point_count > MAX_RECORDS) {
        pack::diag::Report r;
        r.push(pack::diag::Severity::Error, where, std::nullopt,
               std::to_string(point_count) + " points: a map holds 255 at most");
        return base::err(std::move(r));
    }
    s.points.reserve(point_count);
    for (std::size_t i = 0; i < map.point.size(); ++i) {
        const pack::map::PointSpec& p = map.point[i].value;
        qm::qmm::Point rec = point_of(i + 1, p.cell, p.radius, p.active);
        auto rawed = raw_point(where, "point[" + std::to_string(i) + "]", p, rec);
        if (!rawed) return base::err(std::move(rawed.error()));
        s.points.push_back(rec);
    }

    // 9. Victory.
    std::uint8_t captured = 0;
    std::array<std::uint8_t, 2> army_values{};
    if (!has_events) {
        if (std::holds_alternative<pack::map::DefeatAll>(v)) {
            std::size_t k = 0;
            for (std::size_t i = 0; i < map.army.size() && k < 2; ++i)
                if (map.army[i].value.faction == "enemy") army_values[k++] = static_cast<std::uint8_t>(i + 1);
        } else if (const auto* d = std::get_if<pack::map::DefeatArmy>(&v)) {
            const auto it =
                std::find_if(map.army.begin(), map.army.end(), [&](const auto& a) { return a.value.id == d->army; });
            if (it == map.army.end()) return fail(where + ": victory: no army `" + d->army + "`");
            army_values[0] = static_cast<std::uint8_t>(it - map.army.begin() + 1);
        } else if (const auto* cap = std::get_if<pack::map::Capture>(&v)) {
            const auto it = std::find_if(map.building.begin(), map.building.end(),
                                         [&](const auto& b) { return b.value.id == cap->building; });
            if (it == map.building.end()) return fail(where + ": victory: no building `" + cap->building + "`");
            captured = static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(it - map.building.begin() + 1, 255));
        } else if (const auto* goal = std::get_if<pack::map::Reach>(&v)) {
            qm::qmm::Point p = point_of(s.points.size() + 1, goal->cell, 0, false);
            p.events[0] = 1;
            p.event_count = 1;
            s.points.push_back(p);
        } else {
            pack::diag::Report r;
            r.push(pack::diag::Severity::Error, where, std::nullopt,
                   "victory: kind = \"qmm\" needs `events.qmm.toml` in the map folder");
            return base::err(std::move(r));
        }
    }

    // 10. Victory message.
    std::string message;
    const std::optional<std::string> wanted = std::visit(
        [](const auto& kind) -> std::optional<std::string> {
            if constexpr (requires { kind.message; }) return kind.message;
            else return std::nullopt;
        },
        v);
    if (wanted) {
        auto m = c.text(*wanted);
        if (!m) return fail(m.error());
        message = std::move(*m);
    }

    // 11. Title and the raw map and hero tables.
    auto title = c.text(map.title);
    if (!title) return fail(title.error());
    s.texts[0] = *title;
    auto ext = apply_ext(where, map, h, s.texts[3], s.texts[2]);
    if (!ext) return base::err(std::move(ext.error()));

    // 12. Raw named characters.
    if (map.ext)
        if (const auto q = map.ext->find("qmm"); q != map.ext->end())
            if (const auto* t = std::get_if<pack::read::FreeTable>(&q->second.value))
                if (const auto n = t->find("named_characters"); n != t->end()) {
                    auto list = ext_named_characters(where, n->second);
                    if (!list) return base::err(std::move(list.error()));
                    s.named_characters.clear();
                    for (auto& [key, unit] : *list) {
                        auto name = c.text(key);
                        if (!name) return fail(name.error());
                        s.named_characters.push_back({std::move(*name), unit});
                    }
                    for (std::size_t i : led) {
                        qm::qmm::Army& a = s.armies[i];
                        const auto it =
                            std::find_if(s.named_characters.begin(), s.named_characters.end(), [&](const auto& nc) {
                                return nc.unit == a.leader && nc.name == a.leader_name;
                            });
                        if (it == s.named_characters.end())
                            return fail(where + ": army[" + std::to_string(i) +
                                        "] leader is not in the raw named_characters list");
                        put_army_named(a, static_cast<std::uint8_t>(
                                              std::min<std::ptrdiff_t>(it - s.named_characters.begin() + 1, 255)));
                    }
                }

    // 13. Events.
    if (!has_events) {
        qm::qmm::Event e = victory_event(v, *start, captured, army_values);
        e.title = *title + "#VICTORY";
        e.message = std::move(message);
        s.events.push_back(std::move(e));
        // The one event is the victory, whatever the raw fields said.
        h.victory_event = 1;
    } else {
        const auto& specs = entry->second.events->event;
        s.events.reserve(specs.size());
        for (std::size_t n = 0; n < specs.size(); ++n) {
            const auto text_or_empty = [&](const char* part) {
                auto t = texts.get("event." + std::to_string(n) + "." + part);
                return t ? std::move(*t) : std::string();
            };
            s.events.push_back(
                specs[n].to_event(text_or_empty("title"), text_or_empty("question"), text_or_empty("message")));
        }
    }
    const std::size_t n = s.events.size();
    for (const auto& [name, number] :
         {std::pair{"victory_event", h.victory_event}, std::pair{"defeat_event", h.defeat_event}})
        if (number > n) {
            pack::diag::Report r;
            r.push(pack::diag::Severity::Error, where, std::nullopt,
                   std::string("[ext.qmm] ") + name + " is " + std::to_string(number) + ", but the events file holds " +
                       std::to_string(n) + " event" + (n == 1 ? "" : "s"));
            return base::err(std::move(r));
        }

    // 14. Named-character slots.
    if (s.named_characters.size() > qm::qmm::Header::MAX_NAMED_CHARACTERS) {
        pack::diag::Report r;
        r.push(pack::diag::Severity::Error, where, std::nullopt,
               std::to_string(s.named_characters.size()) + " named characters: a scenario holds 32");
        return base::err(std::move(r));
    }
    // The writer puts each character's unit into its slot; the model keeps those bytes 0.
    std::fill_n(h.character_units.begin(), s.named_characters.size(), 0);

    // 15. Description.
    if (map.description) {
        auto d = c.text(*map.description);
        if (!d) return fail(d.error());
        s.texts[1] = std::move(*d);
    }
    return out;
}

}  // namespace pack_tools::compile
