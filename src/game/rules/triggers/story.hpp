// A package's compiled story for one map: triggers, reachable dialogs,
// variables and texts, with every world object named by its number. It is
// read, never changed, while the game runs; TriggerState holds what changes.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "packages/pack/triggers/triggers.hpp"
#include "game/rules/ai/goals/goal.hpp"
#include "game/rules/triggers/state.hpp"

namespace rules::triggers {

using pack::triggers::VarValue;
// A cell (area false) or an area of w by h cells from (x, y).
struct Area {
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    bool area = false;
    static Area cell(std::int32_t x, std::int32_t y) { return {x, y, 0, 0, false}; }
    static Area rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) { return {x, y, w, h, true}; }
    bool operator==(const Area&) const = default;
};
using Cell = std::array<std::int32_t, 2>;

// The comparison codes 0 to 5.
enum class Cmp : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge };

// Whom an action or condition names.
struct Who {
    enum class Kind : std::uint8_t { Player, Pack, ArmyTroops, Character, Garrison };
    Kind kind = Kind::Player;
    std::uint8_t id = 0;         // army id or named-character number
    std::uint16_t building = 0;  // the garrison's building code

    // Kind in the low byte, the id in the second, the building in the high half.
    std::uint32_t code() const { return std::uint32_t(kind) | std::uint32_t{id} << 8 | std::uint32_t{building} << 16; }
    // Kinds above 4 count as 4.
    static Who of_code(std::uint32_t code) {
        const auto k = static_cast<std::uint8_t>(code & 0xFF);
        return {static_cast<Kind>(k > 4 ? 4 : k), static_cast<std::uint8_t>(code >> 8),
                static_cast<std::uint16_t>(code >> 16)};
    }
    bool operator==(const Who&) const = default;
};


namespace moment {
struct GameStart {
    bool operator==(const GameStart&) const = default;
};
struct DayStart {
    bool operator==(const DayStart&) const = default;
};
struct WeekStart {
    bool operator==(const WeekStart&) const = default;
};
struct NewMoon {
    bool operator==(const NewMoon&) const = default;
};
struct HeroEnters {
    Area at;
    bool operator==(const HeroEnters&) const = default;
};
struct HeroEntersBuilding {
    std::uint16_t building = 0;
    bool operator==(const HeroEntersBuilding&) const = default;
};
struct ArmyDefeated {
    std::uint8_t army = 0;
    bool operator==(const ArmyDefeated&) const = default;
};
struct BuildingCaptured {
    std::uint16_t building = 0;
    bool operator==(const BuildingCaptured&) const = default;
};
struct BuildingLost {
    std::uint16_t building = 0;
    bool operator==(const BuildingLost&) const = default;
};
struct ArmyArrives {
    std::uint8_t army = 0;
    std::optional<Cell> at;
    std::optional<std::uint16_t> building;
    bool operator==(const ArmyArrives&) const = default;
};
struct DialogChoice {
    std::string dialog, choice;
    bool operator==(const DialogChoice&) const = default;
};
struct VarChanged {
    std::string var;
    bool operator==(const VarChanged&) const = default;
};
struct HeroMeetsArmy {
    std::uint8_t army = 0;
    bool operator==(const HeroMeetsArmy&) const = default;
};
}  // namespace moment

// A moment a trigger waits for, and a moment the game raises.
struct When {
    std::variant<moment::GameStart, moment::DayStart, moment::WeekStart, moment::NewMoon, moment::HeroEnters,
                 moment::HeroEntersBuilding, moment::ArmyDefeated, moment::BuildingCaptured, moment::BuildingLost,
                 moment::ArmyArrives, moment::DialogChoice, moment::VarChanged, moment::HeroMeetsArmy>
        v;
    bool operator==(const When&) const = default;
};

// The runner's first-in, first-out queue of raised moments.
struct Moments {
    std::deque<When> items;
};

namespace cond {
struct Var {
    std::string name;
    Cmp cmp = Cmp::Eq;
    VarValue value;
    bool operator==(const Var&) const = default;
};
struct Random {
    std::uint8_t percent = 0;
    bool operator==(const Random&) const = default;
};
struct HeroAt {
    Area at;
    bool operator==(const HeroAt&) const = default;
};
struct ArmyAt {
    std::uint8_t army = 0;
    Area at;
    bool operator==(const ArmyAt&) const = default;
};
struct HasNamedUnit {
    std::uint8_t named = 0;
    std::uint32_t unit = 0;
    Who holder;
    bool present = true;
    bool operator==(const HasNamedUnit&) const = default;
};
struct HasItem {
    std::uint32_t item = 0;
    Who holder;
    bool operator==(const HasItem&) const = default;
};
struct Gold {
    Cmp cmp = Cmp::Eq;
    std::int64_t value = 0;
    bool operator==(const Gold&) const = default;
};
struct ArmyAlive {
    std::uint8_t army = 0;
    bool alive = true;
    bool operator==(const ArmyAlive&) const = default;
};
struct BuildingOwner {
    std::uint16_t building = 0;
    std::uint8_t faction = 0;
    bool operator==(const BuildingOwner&) const = default;
};
struct HasSpell {
    std::uint32_t spell = 0;
    Who holder;
    bool all = false;
    bool operator==(const HasSpell&) const = default;
};
}  // namespace cond

struct Cond {
    std::variant<cond::Var, cond::Random, cond::HeroAt, cond::ArmyAt, cond::HasNamedUnit, cond::HasItem, cond::Gold,
                 cond::ArmyAlive, cond::BuildingOwner, cond::HasSpell>
        v;
    bool operator==(const Cond&) const = default;
};

// What set_faction, set_relation and add_units act on.
struct ArmyRef {
    std::uint8_t id = 0;
    bool operator==(const ArmyRef&) const = default;
};
struct BuildingRef {
    std::uint16_t code = 0;
    bool operator==(const BuildingRef&) const = default;
};
using Target = std::variant<ArmyRef, BuildingRef>;

namespace act {
struct Set {
    std::string var;
    VarValue value;
    bool operator==(const Set&) const = default;
};
struct Add {
    std::string var;
    std::int64_t value = 0;
    std::optional<std::int64_t> min, max;
    bool operator==(const Add&) const = default;
};
struct RandomVar {
    std::string var;
    std::int64_t min = 0, max = 0;
    bool operator==(const RandomVar&) const = default;
};
struct Dialog {
    std::string id;
    bool operator==(const Dialog&) const = default;
};
struct GiveGold {
    std::int64_t amount = 0;
    bool operator==(const GiveGold&) const = default;
};
struct GiveItem {
    std::uint32_t item = 0;
    Who holder;
    bool operator==(const GiveItem&) const = default;
};
struct GiveUnit {
    std::uint32_t unit = 0;
    std::uint8_t named = 0;
    bool operator==(const GiveUnit&) const = default;
};
struct GiveXp {
    std::int64_t amount = 0;
    Who holder;
    bool operator==(const GiveXp&) const = default;
};
struct SpawnArmy {
    std::uint8_t army = 0;
    Cell at{};
    std::uint8_t faction = 0, model = 0;
    std::vector<std::uint32_t> troops;
    bool operator==(const SpawnArmy&) const = default;
};
struct RemoveArmy {
    std::uint8_t army = 0;
    bool operator==(const RemoveArmy&) const = default;
};
struct StartBattle {
    std::uint8_t army = 0;
    bool operator==(const StartBattle&) const = default;
};
struct TeleportHero {
    Cell at{};
    bool operator==(const TeleportHero&) const = default;
};
struct TeleportArmy {
    std::uint8_t army = 0;
    std::variant<Cell, std::uint16_t> to;  // a cell or a building code
    bool operator==(const TeleportArmy&) const = default;
};
struct SetFaction {
    Target target;
    std::uint8_t faction = 0;
    bool operator==(const SetFaction&) const = default;
};
struct SetRelation {
    Target target;
    std::uint8_t side = 0;
    std::int8_t value = 0;
    bool operator==(const SetRelation&) const = default;
};
struct AddUnits {
    Target target;
    std::vector<std::uint32_t> troops;
    bool operator==(const AddUnits&) const = default;
};
struct CastOnArmy {
    std::uint32_t spell = 0;
    Who holder;
    std::uint64_t minutes = 0;
    bool permanent = false;
    bool operator==(const CastOnArmy&) const = default;
};
struct RemoveSpells {
    Who holder;
    bool operator==(const RemoveSpells&) const = default;
};
struct RemoveSpellFromBook {
    std::uint32_t spell = 0;
    bool operator==(const RemoveSpellFromBook&) const = default;
};
struct End {
    Ending ending = Ending::Victory;
    bool operator==(const End&) const = default;
};
struct SetGoal {
    std::uint8_t army = 0;
    std::optional<ai::goals::Goal> goal;  // none: clear
    bool operator==(const SetGoal&) const = default;
};
struct ArmySpeed {
    std::uint8_t army = 0;
    std::int32_t percent = 0;
    bool operator==(const ArmySpeed&) const = default;
};
struct RemoveUnit {
    std::uint8_t named = 0;
    Who holder;
    bool operator==(const RemoveUnit&) const = default;
};
struct Quest {
    std::string id, title, text;
    bool operator==(const Quest&) const = default;
};
struct CompleteQuest {
    std::string id;
    bool operator==(const CompleteQuest&) const = default;
};
struct RestoreArmy {
    bool operator==(const RestoreArmy&) const = default;
};
}  // namespace act

struct Act {
    std::variant<act::Set, act::Add, act::RandomVar, act::Dialog, act::GiveGold, act::GiveItem, act::GiveUnit,
                 act::GiveXp, act::SpawnArmy, act::RemoveArmy, act::StartBattle, act::TeleportHero, act::TeleportArmy,
                 act::SetFaction, act::SetRelation, act::AddUnits, act::CastOnArmy, act::RemoveSpells,
                 act::RemoveSpellFromBook, act::End, act::SetGoal, act::ArmySpeed, act::RemoveUnit, act::Quest,
                 act::CompleteQuest, act::RestoreArmy>
        v;
    bool operator==(const Act&) const = default;
};

struct Trigger {
    std::string id;
    When when;
    std::vector<Cond> conds;
    std::vector<Act> acts;
    bool once = false;
    std::uint8_t chance = 100;  // percent; 100 or more always fires
    bool operator==(const Trigger&) const = default;
};

struct Choice {
    std::string id, text;
    std::vector<Cond> conds;  // offered only when all hold
    std::vector<Act> acts;    // run when the player picks it
    bool operator==(const Choice&) const = default;
};

struct DialogDef {
    std::string id, title, text;  // title and text: text keys or literal text
    std::optional<std::uint32_t> speaker;
    std::vector<Choice> choices;
    bool operator==(const DialogDef&) const = default;
};

struct Story {
    std::vector<Trigger> triggers;
    std::vector<DialogDef> dialogs;
    std::vector<std::string> named;  // entry i is named character 200 + i
    std::map<std::string, VarValue> vars;
    std::map<std::string, std::string> texts;
    std::map<std::uint8_t, std::string> armies;
    std::map<std::uint16_t, std::string> buildings;
    std::set<std::string> map_triggers;
    std::uint32_t seed = 1;

    const DialogDef* dialog(std::string_view id) const {
        for (const auto& d : dialogs)
            if (d.id == id) return &d;
        return nullptr;
    }
    bool operator==(const Story&) const = default;
};

}  // namespace rules::triggers
