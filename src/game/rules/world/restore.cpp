// Re-attaching a world read from a save to the static part of a world built
// afresh from the same map, and checking that the save belongs to it.
#include <unordered_map>

#include "core/i18n/tr.hpp"
#include "game/rules/world/world.hpp"

namespace rules::world {

namespace {

bool all_zero_ids(const std::vector<Location>& ls) {
    for (const auto& l : ls)
        if (l.id != 0) return false;
    return !ls.empty();
}

}  // namespace

base::Status<std::string> World::restore_statics(World fresh) {
    if (locations.size() != fresh.locations.size())
        return base::err(std::to_string(locations.size()) + " buildings saved, the map has " +
                         std::to_string(fresh.locations.size()));
    // Old demo saves carried id 0 on every location; their places are the ids.
    if (demo && fresh.demo && all_zero_ids(locations))
        for (size_t i = 0; i < locations.size(); ++i) locations[i].id = static_cast<uint16_t>(i + 1);
    for (size_t i = 0; i < locations.size(); ++i) {
        Location& l = locations[i];
        Location& f = fresh.locations[i];
        if (l.id != f.id || l.kind != f.kind || l.anchor != f.anchor)
            return base::err("building " + std::to_string(l.id) + " does not match the map");
        l.name = std::move(f.name);
        l.owner_name = std::move(f.owner_name);
        l.description = std::move(f.description);
        l.has_barracks = f.has_barracks;
        l.numbers = std::move(f.numbers);
        for (size_t k = 0; k < l.recruits.size() && k < f.recruits.size(); ++k) l.recruits[k].slot = f.recruits[k].slot;
        bool unset = true;
        for (uint8_t b : l.relations) unset = unset && b == NO_RELATION;
        if (unset) l.relations = {static_cast<uint8_t>(l.attitude), f.relations[1], f.relations[2], f.relations[3]};
    }
    std::unordered_map<uint8_t, const Army*> by_id;
    for (const auto& a : fresh.armies) by_id[a.id] = &a;
    for (const auto& a : fresh.inactive) by_id[a.id] = &a;
    auto fix = [&](Army& a) -> base::Status<std::string> {
        if (a.id == 0) {
            a.name = std::string(i18n::tr("Bandit gang"));
            if (a.figure == 255) a.figure = 4;
            if (a.speed == 0) a.speed = 6;
            return base::Unit{};
        }
        auto it = by_id.find(a.id);
        if (it == by_id.end()) {
            if (a.id >= 200) return base::Unit{};
            return base::err("army " + std::to_string(a.id) + " is not on the map");
        }
        const Army& f = *it->second;
        if (a.speed == 0) a.speed = f.speed;
        if (a.figure == 255) a.figure = f.figure;
        a.name = f.name;
        a.leader_name = f.leader_name;
        a.description = f.description;
        if (!a.ai.enabled) a.ai = f.ai;
        if (a.ai.garrison_level < 0) a.ai.garrison_level = f.ai.garrison_level;
        return base::Unit{};
    };
    for (auto* list : {&armies, &inactive})
        for (auto& a : *list)
            if (auto r = fix(a); !r) return r;
    for (auto& r : respawns)
        if (auto s = fix(r.army); !s) return s;
    name = std::move(fresh.name);
    map = std::move(fresh.map);
    event_infos = std::move(fresh.event_infos);
    points = std::move(fresh.points);
    character_names = std::move(fresh.character_names);
    army_names = std::move(fresh.army_names);
    cell_locations = std::move(fresh.cell_locations);
    navigable = std::move(fresh.navigable);
    regions = std::move(fresh.regions);
    region_sizes = std::move(fresh.region_sizes);
    return base::Unit{};
}

}  // namespace rules::world
