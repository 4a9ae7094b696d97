#include "game/rules/world/world.hpp"

#include <algorithm>

#include "core/diag/panic.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/ai/wear.hpp"

namespace rules::world {

World::~World() = default;
World::World(const World&) = default;
World::World(World&&) noexcept = default;
World& World::operator=(const World&) = default;
World& World::operator=(World&&) noexcept = default;

World World::empty(std::string name, map::TileMap tiles, double start_minutes) {
    World w;
    w.name = std::move(name);
    w.map = std::make_shared<const map::TileMap>(std::move(tiles));
    w.start = clock::Clock{start_minutes};
    auto b = [](int v) { return static_cast<uint8_t>(static_cast<int8_t>(v)); };
    w.relations = {
        {{b(3), b(2), b(1), b(-2)}, {b(2), b(3), b(1), b(-2)}, {b(1), b(1), b(3), b(1)}, {b(-2), b(-2), b(1), b(3)}}};
    return w;
}

std::optional<uint32_t> World::location_covering(int32_t column, int32_t row) const {
    auto it = cell_locations.find(cell_key(column, row));
    if (it == cell_locations.end()) return std::nullopt;
    return it->second;
}

std::optional<uint32_t> World::location_at(int32_t column, int32_t row) const {
    auto i = location_covering(column, row);
    if (i && *i < locations.size() && is_bridge(locations[*i].kind)) return std::nullopt;
    return i;
}

void World::place_buildings() { place_buildings(map::TileMap(*map)); }

void World::place_buildings(map::TileMap m) {
    cell_locations.clear();
    for (size_t i = 0; i < locations.size(); ++i) {
        Location& l = locations[i];
        int64_t ax = l.anchor[0], ay = l.anchor[1], w = l.size[0], h = l.size[1];
        auto clampc = [](int64_t v, int32_t last) {
            return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::max(last, 0)));
        };
        l.tile = {clampc(ax - w + 1 + w / 2, m.width - 1), clampc(ay - h + 1 + h / 2, m.height - 1)};
        int64_t rows = h + (w > h ? 1 : 0);
        for (int64_t r = 0; r < rows; ++r)
            for (int64_t c = 0; c < w; ++c) {
                int64_t x = ax - c, y = ay - r;
                if (x < 0 || y < 0 || x >= m.width || y >= m.height) continue;
                cell_locations[cell_key(static_cast<int32_t>(x), static_cast<int32_t>(y))] = static_cast<uint32_t>(i);
                size_t k = m.index(static_cast<int32_t>(x), static_cast<int32_t>(y));
                m.land[k] = 3;
                m.water[k] = 3;
            }
    }
    // Linear in the cells, then one pass over the few covered ones: a lookup
    // per cell costs seconds on the largest maps.
    const size_t n = m.cell_count();
    navigable.assign(n, 0);
    for (size_t k = 0; k < n; ++k) navigable[k] = map::is_sea_code(m.codes[k]) && m.water[k] != 0;
    for (const auto& [key, location] : cell_locations)
        navigable[m.index(static_cast<int32_t>(key & 0xffffffffu), static_cast<int32_t>(key >> 32))] = 0;
    map::Regions r = m.regions();
    regions = std::move(r.labels);
    region_sizes = std::move(r.sizes);
    map = std::make_shared<const map::TileMap>(std::move(m));
}

uint32_t World::take_uid() {
    next_uid = next_uid < FIRST_CREATED_UID ? FIRST_CREATED_UID : (next_uid == UINT32_MAX ? next_uid : next_uid + 1);
    return next_uid;
}

int8_t World::attitude_of(uint8_t faction, int8_t own) const {
    if (faction >= 1 && faction <= 4) {
        int rel = relation(relations[0][faction - 1]);
        if (rel < 0) return static_cast<int8_t>(rel);
        if (own < 0) return -1;
        return static_cast<int8_t>((own + rel) / 2);
    }
    return own < 0 ? int8_t{-1} : static_cast<int8_t>(own / 2);
}

void World::spawn_army(uint8_t id, int32_t column, int32_t row, uint8_t faction, uint8_t model,
                       std::vector<Troop> troops, uint32_t speed) {
    Army a;
    a.id = id;
    a.uid = take_uid();
    a.model = model;
    a.figure = model;
    map::Point p = map->center(column, row);
    a.pos = {p.first, p.second};
    a.post = {column, row};
    a.faction = faction;
    a.troops = std::move(troops);
    a.speed = speed;
    a.attitude = attitude_of(faction, 0);
    std::array<uint8_t, 4> row_f{};
    if (faction >= 1 && faction <= 4) row_f = relations[faction - 1];
    a.ai = ai::AiProfile::package_army(model, row_f);
    armies.push_back(std::move(a));
}

void World::spawn_gang(size_t location, int32_t column, int32_t row) {
    if (location >= locations.size()) diag::panic("a gang's location is in the world");
    Army a;
    a.uid = take_uid();
    a.name = std::string(i18n::tr("Bandit gang"));
    a.home = static_cast<uint32_t>(location);
    a.post = locations[location].tile;
    map::Point p = map->center(column, row);
    a.pos = {p.first, p.second};
    a.troops = gang;
    a.patrols = true;
    a.patrol_radius = 8;
    a.gold = 60;
    a.model = 5;
    a.figure = 4;
    a.faction = 4;
    a.attitude = -3;
    a.speed = 6;
    a.ai.exp_correction = 100;
    armies.push_back(std::move(a));
}

}  // namespace rules::world
