// The working records of the day cycle: a paused slice, a step's contact,
// the battle's undo record and result, and the refusals of the squad and
// market actions.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/rules/ai/move.hpp"
#include "game/rules/formation/formation.hpp"
#include "game/rules/playthrough/event.hpp"
#include "game/rules/units/unit.hpp"
#include "game/rules/world/army.hpp"
#include "game/rules/world/troop.hpp"

namespace rules::playthrough {

// A crossed half-day boundary: odd halves are noons, even ones midnights.
struct Boundary {
    bool noon = false;
    uint64_t day = 0;
    bool operator==(const Boundary&) const = default;
};

// The half-day boundaries between two clock values (whole minutes).
std::vector<Boundary> boundaries_between(double from, double to);

// Slice kinds.
inline constexpr uint8_t STEP = 0;
inline constexpr uint8_t NOCLIP_STEP = 1;
inline constexpr uint8_t STAND = 2;
inline constexpr uint8_t PASS = 3;

// The world's unfinished work of the current slice.
struct Pause {
    uint8_t kind = 0;
    double minutes = 0.0;
    double clock_before = 0.0;
    double end_minute = 0.0;
    uint64_t hundredths = 0;  // slice length in hundredths of a minute
    uint32_t plans_at_start = 0;
    std::vector<Boundary> crossed;
    std::vector<Event> events;
    std::array<int32_t, 2> hero_cell{};
    std::array<std::array<int32_t, 2>, 2> forbidden{};
    std::array<int32_t, 2> ahead{};
    // The AI's share: its queued steps and the midnights not yet run, and
    // where the hero stands for steps ending during the slice and at its end.
    ai::AiMove ai;
    ai::HeroSpots during;
    ai::HeroSpots end;
    bool operator==(const Pause&) const = default;
};

// An army arrival the AI queued for the story.
struct Arrival {
    uint32_t x = 0;
    uint32_t y = 0;
    uint64_t minute = 0;
    std::optional<uint16_t> building;
    uint8_t army = 0;
    bool operator==(const Arrival&) const = default;
};

// What run_pause made of a finished slice.
struct SliceEnd {
    bool stepped = false;
    bool go_on = false;
};

// What the hero runs into on a cell.
enum class ContactKind : uint8_t { Army = 0, Garrison = 1, Entry = 2, Nothing = 3 };
struct StepContact {
    ContactKind kind = ContactKind::Nothing;
    uint64_t index = 0;
    bool operator==(const StepContact&) const = default;
};

// What a chase of the army walked to gives.
enum class ChaseKind : uint8_t { Nothing, Gone, NoRoute, NewRoute };
struct Chase {
    ChaseKind kind = ChaseKind::Nothing;
    std::vector<std::array<int32_t, 2>> path;
    std::array<int32_t, 2> army_cell{};
};

// The state a retreat puts back.
struct BattleUndo {
    std::vector<units::Unit> squad;
    std::vector<world::Army> armies;
    std::optional<std::pair<uint64_t, std::vector<world::Troop>>> garrison;
    bool operator==(const BattleUndo&) const = default;
};

struct WonNothing {
    bool operator==(const WonNothing&) const = default;
};
struct WonCaptured {
    uint64_t location = 0;
    bool operator==(const WonCaptured&) const = default;
};
struct Unfinished {
    uint32_t fallen = 0;
    bool operator==(const Unfinished&) const = default;
};
struct Lost {
    bool operator==(const Lost&) const = default;
};
using BattleOutcome = std::variant<WonNothing, WonCaptured, Unfinished, Lost>;

struct FoeBuilding {
    std::string owner;
    bool ruin = false;
    bool operator==(const FoeBuilding&) const = default;
};
struct FoeArmy {
    std::string name;
    bool operator==(const FoeArmy&) const = default;
};
using FoeName = std::variant<std::monostate, FoeBuilding, FoeArmy>;

struct BattleResult {
    BattleOutcome outcome = Lost{};
    std::vector<uint32_t> items;
    std::vector<std::pair<uint64_t, int32_t>> level_ups;
    FoeName foe;
    uint32_t fallen = 0;
    int32_t gold = 0;
    int32_t mana = 0;
    bool operator==(const BattleResult&) const = default;
};

enum class HireError : uint8_t { NotOffered, NotEnoughGold, SquadFull };
enum class TradeError : uint8_t { NoMarket, NotEnoughGold, NoSuchItem, NotForSale };

std::string_view name(HireError e);
std::string_view name(TradeError e);

// Adds two amounts that a save or a package may have pushed far apart,
// saturating at the 32-bit range.
int32_t add_saturated(int64_t a, int64_t b);
int32_t saturate(int64_t v);

// The walking pace of a speed setting (100 is 1.0).
float walk_pace(int32_t setting);

}  // namespace rules::playthrough
