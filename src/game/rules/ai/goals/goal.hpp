// An AI army's goal: where it is heading or whom it follows, set by the
// planner, the map events and the story actions; with its JSON form.
#pragma once

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

namespace rules::ai::goals {

using GoalCell = std::array<int32_t, 2>;

struct HeroTarget {
    bool operator==(const HeroTarget&) const = default;
};
struct ArmyTarget {
    uint8_t id = 0;
    bool operator==(const ArmyTarget&) const = default;
};
using GoalTarget = std::variant<HeroTarget, ArmyTarget>;

struct GoTo {
    GoalCell cell{};
    bool operator==(const GoTo&) const = default;
};
struct GoToBuilding {
    uint16_t id = 0;
    bool operator==(const GoToBuilding&) const = default;
};
struct Follow {
    GoalTarget target;
    bool operator==(const Follow&) const = default;
};
struct Patrol {
    std::vector<GoalCell> points;
    bool operator==(const Patrol&) const = default;
};
struct Attack {
    GoalTarget target;
    bool operator==(const Attack&) const = default;
};
using Goal = std::variant<GoTo, GoToBuilding, Follow, Patrol, Attack>;

struct ArmyGoal {
    Goal goal;
    uint64_t leg = 0;   // the current point of a patrol
    bool done = false;  // standing at the target, arrival announced
    bool operator==(const ArmyGoal&) const = default;
};

}  // namespace rules::ai::goals
