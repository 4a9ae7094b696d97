// The world AI's part of a time slice: AI armies step in game-time order,
// each step paid from the army's walk points and given a duration; a
// finished step moves the army, looks around, follows the goal or plans,
// and runs the arrival rules. A run may stop between two steps and resume
// in a later frame without changing the order of steps.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/rules/ai/flood_pool/pool.hpp"
#include "game/rules/map/grid.hpp"
#include "game/rules/units/unit.hpp"

namespace rules::playthrough {
class Game;
}
namespace rules::world {
struct Army;
struct Location;
struct World;
}  // namespace rules::world

namespace rules::ai {

struct MoveKey {
    int64_t time = 0;  // hundredths of a minute since the slice start
    uint32_t seq = 0;
    uint8_t id = 0;
    uint32_t uid = 0;
    auto operator<=>(const MoveKey&) const = default;
};

struct PendingStep {
    bool has_next = false;
    map::Cell next{};
    uint32_t uid = 0;
    float cost = 0.0f;
    bool clear = true;  // the hero does not stand on next
    bool operator==(const PendingStep&) const = default;
};

struct HeroSpots {
    std::optional<map::Cell> first;
    std::optional<map::Cell> second;
    map::Cell hero{};
    bool engage = false;
    bool operator==(const HeroSpots&) const = default;
};

struct AiMove {
    std::vector<double> midnights;  // earliest first
    std::set<MoveKey> queue;
    std::map<uint32_t, int64_t> budgets;  // by uid, hundredths of a walk point
    std::map<uint32_t, PendingStep> steps;
    int64_t slice_length = 0;  // hundredths of a minute
    double start = 0.0;
    bool operator==(const AiMove&) const = default;
};

struct Sighting {
    bool hero = false;
    size_t army = 0;  // index in the army list when not the hero
    int32_t distance = 0;
};

struct Scan {
    std::vector<Sighting> sightings;
    bool in_sight = false;
};

// The fighting troops of an army with its bonuses.
struct Side {
    std::vector<units::Unit> units;
    int32_t defence = 0;
    int32_t strength_bd = 0;
    bool bare = false;
    std::vector<size_t> troops;  // indices of the fighting troops
};

// The slice start's grant for every AI army, and its first steps; the
// slice began at `start` and crosses the given midnights.
AiMove begin_move(playthrough::Game& g, double start, double minutes, std::vector<double> midnights,
                  std::optional<size_t> foe_army);

bool ai_move_run(playthrough::Game& g, AiMove& mv, const HeroSpots& during, const HeroSpots& end,
                 const std::function<bool()>& keep_going);
void ai_finish(playthrough::Game& g, const PendingStep& step, const HeroSpots& spots);
Scan ai_arrival(playthrough::Game& g, size_t army, map::Cell hero);
std::optional<uint8_t> ai_arrive(playthrough::Game& g, uint32_t uid, const HeroSpots& spots);

// Applies the uid's oldest pending plan, waiting for it.
void settle(playthrough::Game& g, uint32_t uid);
// Applies every pending plan in dispatch order.
void drain_plans(playthrough::Game& g);
void apply_plan(playthrough::Game& g, uint32_t uid, const flood_pool::PlanOutput& out);
// Draws new idle offsets for standing patrols when the world came to rest.
void armies_snap(playthrough::Game& g);
void set_idle_offsets(playthrough::Game& g, const std::vector<int32_t>& values);
// Before the first army of a greater id; the foe's index follows.
void insert_army(playthrough::Game& g, world::Army a);
void mark_dirty(std::vector<world::Army>& armies, uint32_t uid);

Side army_side(const playthrough::Game& g, size_t army, int mode);
std::string army_name(std::string_view name);
std::string building_name(const world::Location& l);

std::optional<size_t> army_by_uid(const world::World& w, uint32_t uid);
// A patrol stand holds its post: patrols with radius 0 and no goal.
bool patrol_stand(const world::Army& a);
int64_t ai_distance(map::Grid g, map::Cell a, map::Cell b);

}  // namespace rules::ai
