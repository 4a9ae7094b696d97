#include "authoring/pack_tools/map_check/map_check.hpp"

#include <algorithm>
#include <cctype>
#include <array>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "authoring/pack_tools/compile/objects.hpp"
#include "authoring/pack_tools/compile/scenario.hpp"
#include "authoring/pack_tools/reach/reach.hpp"
#include "packages/pack/terrain/terrain.hpp"
#include "packages/pack/triggers/map_refs.hpp"

namespace pack_tools::map_check {

namespace {

using pack::diag::Severity;

constexpr std::string_view OUTSIDE_HINT = "cells count from 0 at the top left";
constexpr std::string_view OBJECT_KINDS[] = {"hills", "mountains", "stones", "trees", "dead_trees", "thicket"};
constexpr std::string_view BUILDING_TYPES[] = {
    "palace", "town",     "village", "castle",           "fort",  "tavern",       "market",        "church",
    "smithy", "shipyard", "altar",   "dungeon_entrance", "ruins", "stone_bridge", "wooden_bridge", "obelisk"};
constexpr std::string_view FACTIONS[] = {"player", "ally", "neighbour", "enemy"};
constexpr std::string_view MODELS[] = {"feudal", "bandits", "peasants", "inactive", "necromancer", "ghosts", "zombies"};
constexpr std::string_view SHIPS[] = {"none", "hero", "pirate", "merchant"};

bool one_of(std::string_view s, const auto& list) {
    return std::find(std::begin(list), std::end(list), s) != std::end(list);
}

std::string joined(const auto& list) {
    std::string out;
    for (std::string_view s : list) out += (out.empty() ? "" : ", ") + std::string(s);
    return out;
}

enum class Ground { Water, Blocked, Walkable };

Ground ground_of(std::uint8_t code) {
    if (code <= 2 || code >= 16) return Ground::Water;
    if (code == 3 || code == 9 || code == 15) return Ground::Blocked;
    return Ground::Walkable;
}

std::string_view surface(std::uint8_t code) { return pack::terrain::KINDS[code >= 16 ? 2 : code].name; }

std::string at(long long x, long long y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The newline offsets of a text, so the line of an element is one binary
// search instead of a count from the start.
class Lines {
public:
    explicit Lines(std::string_view text = {}) : size_(text.size()) {
        for (auto at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
            breaks_.push_back(at);
    }
    // 1 + the number of line feeds before the offset.
    std::uint32_t at(std::uint32_t offset) const {
        const auto end = std::min<std::size_t>(offset, size_);
        return 1 + static_cast<std::uint32_t>(std::lower_bound(breaks_.begin(), breaks_.end(), end) - breaks_.begin());
    }

private:
    std::size_t size_;
    std::vector<std::size_t> breaks_;
};

bool is_bridge(std::string_view type) { return type == "stone_bridge" || type == "wooden_bridge"; }

// One map's pass.
struct Pass {
    const pack::load::Package& package;
    const pack::map::MapEntry& entry;
    const pack::map::MapFile& map;
    pack::diag::Report& report;
    bool imported = false;
    std::optional<pack::diag::ImportedWarnings> folded;
    compile::Ids units;
    std::string_view text;
    Lines lines;
    std::uint32_t width = 50, height = 50;
    std::optional<std::vector<std::uint8_t>> cells;
    const compile::Terrains* terrains = nullptr;
    std::map<std::string, std::size_t, std::less<>> building_ids;
    std::map<std::string, std::size_t, std::less<>> army_ids;
    // The building whose footprint last covered a cell, by the cell's index,
    // with a bit per cell of the map so the many misses cost one test. A
    // footprint cell lies between the map's top left and a building's cell
    // inside the map, so the map's grid holds them all.
    std::unordered_map<std::size_t, const std::string*> footprints;
    std::vector<std::uint64_t> covered;
    std::vector<pack::triggers::MapArmy> army_sites;
    std::uint32_t leaders = 0;

    Pass(const pack::load::Package& p, const pack::map::MapEntry& e, pack::diag::Report& r)
        : package(p), entry(e), map(*e.map), report(r) {}

    const std::string& file() const { return entry.file; }
    std::optional<std::uint32_t> hero_line() const { return table_line(text, "hero"); }

    void error(std::optional<std::uint32_t> line, std::string message, std::string_view hint) {
        report.error_hint(file(), line, std::move(message), hint);
    }
    // An error for a hand-made package, a warning for an imported one.
    void soft(std::optional<std::uint32_t> line, std::string message, std::string_view hint) {
        report.push(imported ? Severity::Warning : Severity::Error, file(), line, std::move(message),
                    std::string(hint));
    }
    void finding(MapFinding f) { imported_warn(folded ? &*folded : nullptr, report, file(), std::move(f)); }

    bool outside(std::string_view what, const pack::map::Cell& c, std::optional<std::uint32_t> line) {
        if (c.x < width && c.y < height) return false;
        error(line,
              std::string(what) + " at " + at(c.x, c.y) + " is outside the map (" + std::to_string(width) + "\u00d7" +
                  std::to_string(height) + ")",
              OUTSIDE_HINT);
        return true;
    }
    std::optional<std::uint8_t> code(long long x, long long y) const {
        if (!cells || x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
        return (*cells)[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * width];
    }
    const std::string* footprint_at(long long x, long long y) const {
        if (covered.empty() || x < 0 || y < 0 || x >= width || y >= height) return nullptr;
        const std::size_t i = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * width;
        if (((covered[i / 64] >> (i % 64)) & 1) == 0) return nullptr;
        return footprints.at(i);
    }

    void header();
    void objects_and_buildings();
    void armies_and_lanterns();
    void victory();
    void story();
    void reachability();
};

template <class Ids>
std::set<std::string> keys_of(const Ids& ids) {
    std::set<std::string> out;
    for (const auto& [id, index] : ids) out.emplace_hint(out.end(), id);  // already in order
    return out;
}

void Pass::story() {
    pack::triggers::check_greeters(package, entry.id, army_sites, file(), report);
    if (!cells) return;
    pack::triggers::check_map_refs(package, entry.id, static_cast<std::int32_t>(width),
                                   static_cast<std::int32_t>(height), keys_of(army_ids), keys_of(building_ids), report);
    reachability();
}

void Pass::reachability() {
    // map.toml parsed once for both, by the package reader when its
    // document is of the file at hand; either fails when the parse does.
    const std::string path = "maps/" + entry.id + "/map.toml";
    const auto file = package.files.files.find(path);
    std::optional<base::Result<toml_doc::Document, std::string>> parsed;
    const toml_doc::Document* doc =
        entry.doc && file != package.files.files.end() && entry.doc->source() == file->second ? entry.doc.get()
                                                                                              : nullptr;
    if (!doc) {
        parsed.emplace(reach::parse(package.files, path));
        if (!parsed->ok()) return;
        doc = &**parsed;
    }
    auto story = reach::story(package, entry.id, *doc);
    if (!story.ok()) return;
    auto walk = reach::foot_map(entry.id, *doc, width, height, *cells);
    if (!walk.ok()) return;
    constexpr std::string_view hint =
        "walkers never cross water: a river is crossed on a bridge (a stone or wooden bridge on each water cell); move "
        "the "
        "cell, or add the bridge";
    for (const reach::Site* s : reach::unreached(*walk, story->hero[0], story->hero[1], story->sites)) {
        std::string message = s->label + " cannot be reached on foot " +
                              (s->origin ? "from its army's cell" : "from the hero's start");
        const auto& [x, y] = std::visit([](const auto& p) { return std::pair{p[0], p[1]}; }, s->place);
        const bool building = s->label.starts_with("building"), army = s->label.starts_with("army");
        if (folded && (building || army))
            folded->record(building ? "buildings cannot be reached on foot" : "armies cannot be reached on foot", hint,
                           std::nullopt, at(x, y), std::move(message));
        else report.warning_hint(s->file, std::nullopt, std::move(message), hint);
    }
}

void Pass::header() {
    pack::diag::Report quiet;
    auto palette = pack::terrain::Palette::with_overrides(map.terrain_palette);
    if (!palette.ok())
        error(table_line(text, "terrain_palette"), palette.error(),
              "the kinds are the palette's names, the colours #rrggbb");
    const std::string terrain_path = "maps/" + entry.id + "/terrain.png";
    const auto png = package.files.files.find(terrain_path);
    if (png == package.files.files.end()) {
        report.error_hint(terrain_path, std::nullopt, "terrain.png is missing",
                          "paint the map's terrain: one colour per terrain kind (docs/reference/mvpack-format.md)");
    } else if (palette.ok()) {
        const pack::terrain::Decoded* known = nullptr;
        if (terrains)
            if (const auto t = terrains->find(entry.id); t != terrains->end()) known = &t->second;
        std::optional<pack::terrain::Decoded> own;
        if (!known) {
            const auto& bytes = png->second;
            known = &own.emplace(
                pack::terrain::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), *palette));
        }
        const pack::terrain::Decoded& grid = *known;
        if (grid.ok()) {
            width = grid->width;
            height = grid->height;
            cells = own ? std::move((*own)->codes) : grid->codes;
        } else {
            for (const auto& p : grid.error()) report.error_hint(terrain_path, std::nullopt, p.message, p.hint);
        }
    }
    const auto date_line = pack::load::key_line(text, "start_date");
    if (auto date = pack::map::parse_date(map.start_date); !date.ok())
        error(date_line, date.error(), "write the start as YYYY-MM-DD");
    else if (std::tie(date->year, date->month, date->day) > std::make_tuple(8285u, 1u, 17u))
        error(date_line,
              "`" + map.start_date + "` is past the last start the game can hold (" + std::string(LAST_START) + ")",
              "write the start as YYYY-MM-DD");
    bool wide = false;
    for (const auto& row : map.relations)
        for (auto v : row) wide = wide || v < -3 || v > 3;
    if (wide)
        error(pack::load::key_line(text, "relations"), "a relation is outside \u22123..3",
              "use whole numbers from -3 to 3");

    const auto& hero = map.hero;
    const auto found = text.find("[hero]");
    const std::uint32_t start_line = found == std::string_view::npos ? 1 : lines.at(static_cast<std::uint32_t>(found));
    if (!outside("the hero's start", hero.cell, start_line))
        if (auto c = code(hero.cell.x, hero.cell.y); c && ground_of(*c) != Ground::Walkable)
            soft(hero_line(), "the hero starts on " + std::string(surface(*c)) + " (no walking there)",
                 "start him on land");
    if (hero.classes.empty())
        error(hero_line(), "the hero is offered no class", "list one or more of: knight, archmage, ranger");
    std::set<std::string_view> seen;
    for (const auto& c : hero.classes) {
        if (c == "knight" || c == "archmage" || c == "ranger") {
            if (!seen.insert(c).second)
                report.push(Severity::Error, file(), hero_line(), "hero class `" + c + "` is listed twice");
        } else {
            error(hero_line(), "hero class `" + c + "` is unknown", "use knight, archmage or ranger");
        }
    }
    check_troops(hero.troops, units, file(), hero_line(), "the hero", report);
}

bool raw_class(const std::optional<pack::read::FreeTable>& ext) {
    if (!ext) return false;
    const auto q = ext->find("qmm");
    if (q == ext->end()) return false;
    const auto* table = std::get_if<pack::read::FreeTable>(&q->second.value);
    if (!table) return false;
    const auto c = table->find("class");
    if (c == table->end()) return false;
    const auto* n = std::get_if<toml_doc::Integer>(&c->second.value);
    const auto v = n ? n->as_i64() : std::nullopt;
    return v && *v >= 0 && *v <= 255;
}

void Pass::objects_and_buildings() {
    for (const auto& o : map.object) {
        const auto line = lines.at(o.span.start);
        const auto& spec = o.value;
        if (spec.kind && !one_of(*spec.kind, OBJECT_KINDS)) {
            error(line, "object kind `" + *spec.kind + "` is unknown", "use one of: " + joined(OBJECT_KINDS));
            continue;
        }
        if (spec.kind && spec.ext) {
            error(line, "object.ext.qmm is only for a raw object", "drop the ext.qmm table (or write the object raw)");
            continue;
        }
        if (!spec.kind) {
            if (!raw_class(spec.ext))
                error(line, "a raw object needs `object.ext.qmm` with `class` (0..255)",
                      "write class = <n> under [object.ext.qmm]");
            if (!spec.sprite)
                error(line, "a raw object needs a sprite", "write `sprite = <n>` \u2014 the qm's picture id");
        }
        if (outside("an object", spec.cell, line)) continue;
        if (auto c = code(spec.cell.x, spec.cell.y); c && ground_of(*c) == Ground::Water)
            finding({"an object on water at " + at(spec.cell.x, spec.cell.y), line, "objects stand on water",
                     "trees and hills stand on land: move it", at(spec.cell.x, spec.cell.y), false});
    }

    for (std::size_t i = 0; i < map.building.size(); ++i) {
        const auto& b = map.building[i].value;
        const auto line = lines.at(map.building[i].span.start);
        const std::string who = "building `" + b.id + "`";
        if (!building_ids.insert_or_assign(b.id, i).second)
            error(line, "building id `" + b.id + "` is listed twice", "give each building its own id");
        if (!one_of(b.type, BUILDING_TYPES))
            error(line, "building type `" + b.type + "` is unknown", "use one of: " + joined(BUILDING_TYPES));
        if (!one_of(b.faction, FACTIONS))
            error(line, who + ": faction `" + b.faction + "` is unknown", "use player, ally, neighbour or enemy");
        for (const compile::RawClash& c : compile::raw_clashes("building", b.ext))
            error(line,
                  who + ": ext.qmm fields `" + std::string(c.first) + "` and `" + std::string(c.second) +
                      "` give byte " + std::to_string(c.byte) + " different values",
                  "both keys write that byte: give them the same value there, or drop one");
        if (outside(who, b.cell, line)) continue;
        const auto size = b.size ? *b.size
                                 : compile::default_footprint(b.type).value_or(std::array<std::uint32_t, 2>{1, 1});
        const std::uint32_t w = size[0], h = size[1];
        const bool bridge = is_bridge(b.type);
        if (w < 1 || w > MOST_SIDE || h < 1 || h > MOST_SIDE) {
            error(line,
                  who + ": size " + std::to_string(w) + "\u00d7" + std::to_string(h) + " is outside 1 to " +
                      std::to_string(MOST_SIDE),
                  "a footprint is 1 to " + std::to_string(MOST_SIDE) + " cells a side: size = [width, height]");
        } else {
            const std::uint32_t rows = w > h ? h + 1 : h;
            bool stop = false;
            for (std::uint32_t dy = 0; dy < rows && !stop; ++dy)
                for (std::uint32_t dx = 0; dx < w; ++dx) {
                    const long long cx = static_cast<long long>(b.cell.x) - dx,
                                    cy = static_cast<long long>(b.cell.y) - dy;
                    if (cx < 0 || cy < 0) {
                        error(line, who + ": its footprint goes past the top or left edge",
                              "move the building's cell down or right, or make it smaller");
                        stop = true;
                        break;
                    }
                    if (auto c = code(cx, cy); c && ground_of(*c) != Ground::Walkable && !bridge)
                        finding({who + ": its footprint covers water or blocked ground at " + at(cx, cy), line,
                                 "buildings' footprints cover water or blocked ground",
                                 "the cell would be paved into a road: make the footprint smaller or move the building",
                                 at(cx, cy), true});
                    if (covered.empty()) covered.assign((std::size_t(width) * height + 63) / 64, 0);
                    const std::size_t cell = static_cast<std::size_t>(cx) + static_cast<std::size_t>(cy) * width;
                    covered[cell / 64] |= std::uint64_t{1} << (cell % 64);
                    const std::string*& held = footprints[cell];
                    if (held && *held != b.id)
                        finding({who + " overlaps building `" + *held + "` at " + at(cx, cy), line, "buildings overlap",
                                 "one building per cell: move one of them or make it smaller", at(cx, cy), false});
                    held = &b.id;
                }
        }
        if (auto c = code(b.cell.x, b.cell.y)) {
            const auto g = ground_of(*c);
            if (g == Ground::Water && !bridge)
                finding({who + " stands on water", line, "buildings stand on water",
                         "only bridges stand on water: move the building onto land", at(b.cell.x, b.cell.y), false});
            else if (g == Ground::Blocked)
                finding({who + " stands on blocked ground", line, "buildings stand on blocked ground",
                         "a building needs ground a walker can stand on", at(b.cell.x, b.cell.y), false});
        }
        check_troops(b.garrison, units, file(), line, who, report);
        if (b.recruit.size() > 6)
            error(line, who + " recruits " + std::to_string(b.recruit.size()) + " kinds: six at most",
                  "keep six recruit slots");
        for (const auto& r : b.recruit) {
            if (auto u = compile::unit_of(r.unit, units); !u.ok())
                error(line, who + ": recruit: " + u.error(), "name a qm: unit or a unit of this package");
            if (r.max < r.start)
                soft(line,
                     who + ": recruit `" + r.unit + "` starts with " + std::to_string(r.start) + " and holds " +
                         std::to_string(r.max) + " at most",
                     "the stock at the start is at most the maximum");
        }
    }

    if (const auto* id = footprint_at(map.hero.cell.x, map.hero.cell.y))
        soft(hero_line(), "the hero starts inside building `" + *id + "`'s footprint",
             "start him on a cell no building covers");
    for (const auto& o : map.object)
        if (const auto* id = footprint_at(o.value.cell.x, o.value.cell.y))
            finding(
                {"an object at " + at(o.value.cell.x, o.value.cell.y) + " is inside building `" + *id + "`'s footprint",
                 lines.at(o.span.start), "objects stand inside buildings' footprints",
                 "it is drawn over the building: move it off the footprint", at(o.value.cell.x, o.value.cell.y), true});
}

void Pass::armies_and_lanterns() {
    if (map.army.size() > MOST_ARMIES)
        error(std::nullopt, std::to_string(map.army.size()) + " armies: a map holds 255 at most",
              "an army is one byte in the file");
    for (std::size_t i = 0; i < map.army.size(); ++i) {
        const auto& a = map.army[i].value;
        const auto line = lines.at(map.army[i].span.start);
        const std::string who = "army `" + a.id + "`";
        const std::string where = at(a.cell.x, a.cell.y);
        if (!army_ids.insert_or_assign(a.id, i).second)
            error(line, "army id `" + a.id + "` is listed twice", "give each army its own id");
        if (a.faction == "player")
            finding({who + " is the player's", line, "armies are the player's",
                     "the hero is the player's army: a player army is not a map army", where, false});
        else if (!one_of(a.faction, FACTIONS))
            error(line, who + ": faction `" + a.faction + "` is unknown", "use player, ally, neighbour or enemy");
        if (!one_of(a.model, MODELS))
            error(line, who + ": model `" + a.model + "` is unknown", "use one of: " + joined(MODELS));
        if (a.ship && !one_of(*a.ship, SHIPS))
            error(line, who + ": ship `" + *a.ship + "` is unknown", "use none, hero, pirate or merchant");
        if (a.gold > MOST_GOLD)
            soft(line, who + ": gold " + std::to_string(a.gold) + " is above 65535",
                 "an army's gold is two bytes in the file");
        if (a.troops.empty())
            finding({who + " has no troops", line, "armies have no troops", "give it one to six troop slots", where,
                     false});
        check_troops(a.troops, units, file(), line, who, report);
        if (a.leader) {
            ++leaders;
            if (auto u = compile::unit_of(a.leader->unit, units); !u.ok())
                error(line, who + ": leader: " + u.error(), "name a qm: unit or a unit of this package");
            if (a.leader->level == 0) error(line, who + ": leader level 0", "levels start at 1");
        }
        if (outside(who, a.cell, line)) continue;
        bool near = false;
        for (long long dy = -1; dy <= 1 && !near; ++dy)
            for (long long dx = -1; dx <= 1 && !near; ++dx)
                near = footprint_at(a.cell.x + dx, a.cell.y + dy) != nullptr;
        army_sites.push_back({line, a.id, near});
        if (const auto* b = footprint_at(a.cell.x, a.cell.y))
            finding({who + " stands inside building `" + *b + "`'s footprint", line,
                     "armies stand inside buildings' footprints", "move it onto a cell no building covers", where,
                     false});
        if (auto c = code(a.cell.x, a.cell.y)) {
            const bool ship = a.ship && *a.ship != "none";
            const auto g = ground_of(*c);
            if (g == Ground::Water && !ship)
                soft(line, who + " stands on water without a ship",
                     "set ship = \"pirate\" (or hero, merchant), or move it onto land");
            else if (g != Ground::Water && ship)
                soft(line, who + " has a ship but stands on land", "a ship sails water: move it or drop the ship");
            else if (g == Ground::Blocked)
                soft(line, who + " stands on blocked ground", "move it onto ground a walker can stand on");
        }
    }
    if (leaders > MOST_LEADERS)
        error(std::nullopt, std::to_string(leaders) + " named leaders: a scenario holds 32 at most",
              "keep up to 32 named characters");
    if (map.point.size() > MOST_POINTS)
        error(std::nullopt, std::to_string(map.point.size()) + " points: a map holds 255 at most",
              "a point is one byte in the file");
    for (const auto& p : map.point) {
        const auto line = lines.at(p.span.start);
        if (p.value.radius > MOST_RADIUS)
            soft(line, "a lantern's radius is " + std::to_string(p.value.radius) + " cells: 24 at most",
                 "use a radius from 0 to 24");
        if (outside("a lantern", p.value.cell, line)) continue;
        if (const auto* b = footprint_at(p.value.cell.x, p.value.cell.y))
            finding({"a lantern stands inside building `" + *b + "`'s footprint", line,
                     "lanterns stand inside buildings' footprints", "move it onto a cell no building covers",
                     at(p.value.cell.x, p.value.cell.y), false});
    }
}

void Pass::victory() {
    const auto line = lines.at(map.victory.span.start);
    const auto& v = map.victory.value;
    if (std::holds_alternative<pack::map::DefeatAll>(v)) {
        const auto enemies =
            std::count_if(map.army.begin(), map.army.end(), [](const auto& a) { return a.value.faction == "enemy"; });
        if (enemies == 0)
            error(line, "defeat_all: the map has no enemy army to beat",
                  "add an army with faction = \"enemy\", or use another victory");
        else if (enemies >= 3)
            error(line,
                  "defeat_all counts " + std::to_string(enemies) +
                      " enemy armies: at most 2 in this slice (one event checks two armies)",
                  "use defeat_army for the armies that matter, or keep two enemy armies");
    } else if (const auto* d = std::get_if<pack::map::DefeatArmy>(&v)) {
        if (!army_ids.contains(d->army)) {
            std::string ids;
            for (const auto& [id, _] : army_ids) ids += (ids.empty() ? "" : ", ") + id;
            error(line, "victory: no army `" + d->army + "`", "the armies are: " + ids);
        }
    } else if (const auto* c = std::get_if<pack::map::Capture>(&v)) {
        const auto it = building_ids.find(c->building);
        if (it == building_ids.end())
            error(line, "victory: no building `" + c->building + "`", "name a building's id from [[building]]");
        else if (map.building[it->second].value.faction == "player")
            soft(line, "capture: `" + c->building + "` is the player's from the start",
                 "a building the player holds at the start is already won: choose another or change its faction");
    } else if (const auto* r = std::get_if<pack::map::Reach>(&v)) {
        if (!outside("the reach cell", r->cell, line))
            if (auto code_at = code(r->cell.x, r->cell.y); code_at && ground_of(*code_at) != Ground::Walkable)
                error(line, "reach: the cell is not land a walker can stand on", "choose a cell on land");
    } else if (!package.files.files.contains("maps/" + entry.id + "/events.qmm.toml")) {
        error(line, "victory: kind = \"qmm\" needs `events.qmm.toml` in the map folder",
              "add the events file, or use a typed victory kind");
    }
}

bool has_raw(const pack::map::MapEntry& e) {
    const auto& m = *e.map;
    if (e.events || m.ext || m.hero.ext) return true;
    const auto any = [](const auto& list) {
        return std::any_of(list.begin(), list.end(), [](const auto& x) { return x.value.ext.has_value(); });
    };
    return any(m.object) || any(m.building) || any(m.army) || any(m.point);
}

}  // namespace

std::optional<std::uint32_t> table_line(std::string_view text, std::string_view name) {
    const std::string header = "[" + std::string(name) + "]";
    std::uint32_t n = 1;
    for (std::size_t start = 0; start <= text.size(); ++n) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
        if (piece == header) return n;
        start = end + 1;
    }
    return std::nullopt;
}

void check_troops(const std::vector<pack::map::TroopSpec>& troops, const compile::Ids& unit_ids, std::string_view file,
                  std::optional<std::uint32_t> line, std::string_view owner, pack::diag::Report& r) {
    const std::string who(owner);
    if (troops.size() > 6)
        r.error_hint(file, line, who + " has " + std::to_string(troops.size()) + " troop slots: six at most",
                     "merge the kinds into six slots");
    for (const auto& t : troops) {
        auto u = compile::unit_of(t.unit, unit_ids);
        if (u.ok() && *u >= 1 && *u <= 3)
            r.error_hint(file, line, who + ": troop `" + t.unit + "` is a hero class",
                         "hero classes are not troops: use a unit such as qm:swordsman");
        else if (!u.ok())
            r.error_hint(file, line, who + ": troop `" + t.unit + "`: " + u.error(),
                         "name a qm: unit or a unit of this package");
        if (t.level == 0)
            r.error_hint(file, line, who + ": troop `" + t.unit + "` has level 0",
                         "levels start at 1 (the first level the game shows)");
        if (t.count == 0)
            r.error_hint(file, line, who + ": troop `" + t.unit + "` has count 0", "a slot with no units is left out");
    }
}

void imported_warn(pack::diag::ImportedWarnings* imported, pack::diag::Report& r, std::string_view file, MapFinding f) {
    if (!imported) {
        r.push(f.warning ? Severity::Warning : Severity::Error, file, f.line, std::move(f.message),
               std::string(f.hint));
        return;
    }
    imported->record(f.key, f.hint, f.line, f.where, std::move(f.message));
}

void check_map(const pack::load::Package& package, const pack::map::MapEntry& entry, pack::diag::Report& report,
               const compile::Terrains* terrains) {
    if (!entry.map) return;
    pack::diag::Report quiet;
    Pass pass(package, entry, report);
    pass.terrains = terrains;
    pass.imported = package.manifest && package.manifest->imported_from;
    pass.units = compile::unit_ids(package);
    pass.text = pack::load::text_of(package.files.files, entry.file, quiet).value_or("");
    pass.lines = Lines(pass.text);
    if (!pass.imported && has_raw(entry))
        report.error_hint(
            entry.file, std::nullopt, "only imported packages may carry raw .QMm data",
            "add `imported_from = \"<source file name>\"` to package.toml (the importer does), or drop the raw data");
    if (pass.imported) pass.folded = pack::diag::ImportedWarnings{entry.id, {}};
    pass.header();
    pass.objects_and_buildings();
    pass.armies_and_lanterns();
    pass.victory();
    pass.story();
    if (pass.folded) pass.folded->flush(entry.file, report);
}

void check_maps(const pack::load::Package& package, pack::diag::Report& report, const compile::Terrains* terrains) {
    std::set<std::string> seen;
    for (const auto& [path, bytes] : package.files.files) {
        if (!path.starts_with("maps/")) continue;
        const auto slash = path.find('/', 5);
        if (slash == std::string::npos) continue;
        seen.insert(path.substr(5, slash - 5));
        const std::string_view rest = std::string_view(path).substr(slash + 1);
        if (rest.find('/') != std::string_view::npos)
            report.warning_hint(path, std::nullopt,
                                "not read: a map folder holds map.toml, terrain.png, events.qmm.toml only",
                                "move the file or remove it");
        else if (rest != "map.toml" && rest != "terrain.png" && rest != "events.qmm.toml" &&
                 !pack::load::is_game_file(path))
            report.warning_hint(path, std::nullopt,
                                "not read: a map folder holds map.toml and terrain.png and events.qmm.toml only",
                                "move the file or remove it");
    }
    for (const auto& id : seen)
        if (!package.maps.contains(id))
            report.error_hint("maps/" + id, std::nullopt, "the map has no map.toml",
                              "add maps/" + id + "/map.toml and maps/" + id + "/terrain.png");
    const bool imported = package.manifest && package.manifest->imported_from;
    for (const auto& [id, entry] : package.maps) {
        if (imported && entry.events)
            report.warning_hint(entry.file, std::nullopt,
                                "carries raw events from an import: the file `events.qmm.toml` is read as-is",
                                "keep it, or replace the map with a hand-written one");
        check_map(package, entry, report, terrains);
    }
}

std::vector<TextUse> text_keys(const pack::load::Package& package) {
    std::vector<TextUse> out;
    for (const auto& named : package.maps) {
        const auto& entry = named.second;  // not bound: clang 14 cannot capture a structured binding
        if (!entry.map) continue;
        pack::diag::Report quiet;
        const std::string_view text = pack::load::text_of(package.files.files, entry.file, quiet).value_or("");
        const Lines lines(text);
        const auto& m = *entry.map;
        out.push_back({m.title, entry.file, pack::load::key_line(text, "title")});
        if (m.description) out.push_back({*m.description, entry.file, pack::load::key_line(text, "description")});
        for (const auto& b : m.building) {
            const auto line = lines.at(b.span.start);
            out.push_back({b.value.name, entry.file, line});
            if (b.value.description) out.push_back({*b.value.description, entry.file, line});
        }
        for (const auto& a : m.army) {
            const auto line = lines.at(a.span.start);
            out.push_back({a.value.name, entry.file, line});
            if (a.value.leader) out.push_back({a.value.leader->name, entry.file, line});
        }
        const auto line = lines.at(m.victory.span.start);
        std::visit(
            [&](const auto& v) {
                if constexpr (requires { v.message; })
                    if (v.message) out.push_back({*v.message, entry.file, line});
            },
            m.victory.value);
    }
    return out;
}

}  // namespace pack_tools::map_check
