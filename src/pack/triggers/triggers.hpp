// Stand-in for pack::triggers: the parsed trigger and dialog records as the story compiler takes them; the TOML reader that fills them is a placeholder (packages are made in code).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pack/refs/ref.hpp"
#include "pack/triggers/value.hpp"

namespace pack::triggers {

using Cell = std::array<std::int32_t, 2>;

// A cell, or an area of width by height cells from (x, y).
struct Area {
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    bool area = false;
    static Area cell(std::int32_t x, std::int32_t y) { return {x, y, 0, 0, false}; }
    static Area rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) { return {x, y, w, h, true}; }
    bool operator==(const Area&) const = default;
};

// The holder a condition or action names: "player", "pack", an army name,
// "named:" and a character name, or a building through the garrison key.
struct Holder {
    std::string who = "player";
    std::optional<std::string> garrison;
    bool operator==(const Holder&) const = default;
};

// Moments (`when`).
namespace when {
struct GameStart {};
struct DayStart {};
struct WeekStart {};
struct NewMoon {};
struct HeroEnters { Area at; };
struct HeroEntersBuilding { std::string building; };
struct ArmyDefeated { std::string army; };
struct BuildingCaptured { std::string building; };
struct BuildingLost { std::string building; };
struct SimVictory {};
struct DialogChoice { std::string dialog, choice; };
struct VarChanged { std::string var; };
struct ArmyArrives { std::string army; std::optional<Cell> at; std::optional<std::string> building; };
struct HeroMeetsArmy { std::string army; };
}  // namespace when
using When = std::variant<when::GameStart, when::DayStart, when::WeekStart, when::NewMoon, when::HeroEnters,
                          when::HeroEntersBuilding, when::ArmyDefeated, when::BuildingCaptured, when::BuildingLost,
                          when::SimVictory, when::DialogChoice, when::VarChanged, when::ArmyArrives,
                          when::HeroMeetsArmy>;

// Conditions (`if`); comparisons are "==", "!=", "<", "<=", ">", ">=".
namespace cond {
struct Var { std::string name, cmp; VarValue value; };
struct Random { std::uint8_t percent = 0; };
struct HeroAt { Area at; };
struct ArmyAt { std::string army; Area at; };
struct HasNamedUnit { std::string name; refs::Ref unit; Holder holder; bool present = true; };
struct HasItem { refs::Ref item; Holder holder; };
struct Gold { std::string cmp; std::int64_t value = 0; };
struct ArmyAlive { std::string army; bool alive = true; };
struct BuildingOwner { std::string building; std::uint8_t faction = 0; };
struct HasSpell { refs::Ref spell; Holder holder; bool all = false; };
}  // namespace cond
using Cond = std::variant<cond::Var, cond::Random, cond::HeroAt, cond::ArmyAt, cond::HasNamedUnit, cond::HasItem,
                          cond::Gold, cond::ArmyAlive, cond::BuildingOwner, cond::HasSpell>;

// An army goal; a target of none is the hero.
namespace goal {
struct GoTo { Cell at{}; };
struct GoToBuilding { std::string building; };
struct Follow { std::optional<std::string> army; };
struct Patrol { std::vector<Cell> cells; };
struct Attack { std::optional<std::string> army; };
struct Clear {};
}  // namespace goal
using Goal = std::variant<goal::GoTo, goal::GoToBuilding, goal::Follow, goal::Patrol, goal::Attack, goal::Clear>;

// Actions (`then`), the 32 kinds in the vocabulary's order.
namespace act {
struct Set { std::string var; VarValue value; };
struct Add { std::string var; std::int64_t value = 0; std::optional<std::int64_t> min, max; };
struct RandomVar { std::string var; std::int64_t min = 0, max = 0; };
struct Dialog { std::string id; };
struct GiveGold { std::int64_t amount = 0; };
struct GiveItem { refs::Ref item; Holder holder; };
struct GiveUnit { refs::Ref unit; std::optional<std::string> named; };
struct GiveXp { std::int64_t amount = 0; Holder holder; };
struct SpawnArmy { std::string army; Cell at{}; std::uint8_t faction = 0, model = 0; std::vector<refs::Ref> troops; };
struct RemoveArmy { std::string army; };
struct StartBattle { std::string army; std::string rules; };
struct TeleportHero { Cell at{}; };
struct TeleportArmy { std::string army; Cell at{}; std::optional<std::string> to; };
struct SetFaction { std::string target; bool of_building = false; std::uint8_t faction = 0; };
struct SetRelation { std::string target; bool of_building = false; std::uint8_t side = 0; std::int8_t value = 0; };
struct AddUnits { std::string army; std::optional<std::string> garrison; std::vector<refs::Ref> troops; };
struct CastOnArmy { refs::Ref spell; Holder holder; std::int64_t minutes = 0; bool permanent = false; };
struct RemoveSpells { Holder holder; };
struct RemoveSpellFromBook { refs::Ref spell; };
struct Victory {};
struct Defeat {};
struct ArmyGoal { std::string army; Goal goal; };
struct ArmySpeed { std::string army; std::int32_t percent = 100; };
struct HeroFigure {};
struct ArmyFigure {};
struct RemoveUnit { std::string named; Holder holder; };
struct VictoryTo { std::string next; };
struct Travel {};
struct Ending { std::string dialog; };
struct Quest { std::string id, title, text; };
struct CompleteQuest { std::string id; };
struct RestoreArmy {};
}  // namespace act
using Act = std::variant<act::Set, act::Add, act::RandomVar, act::Dialog, act::GiveGold, act::GiveItem, act::GiveUnit,
                         act::GiveXp, act::SpawnArmy, act::RemoveArmy, act::StartBattle, act::TeleportHero,
                         act::TeleportArmy, act::SetFaction, act::SetRelation, act::AddUnits, act::CastOnArmy,
                         act::RemoveSpells, act::RemoveSpellFromBook, act::Victory, act::Defeat, act::ArmyGoal,
                         act::ArmySpeed, act::HeroFigure, act::ArmyFigure, act::RemoveUnit, act::VictoryTo,
                         act::Travel, act::Ending, act::Quest, act::CompleteQuest, act::RestoreArmy>;

struct Trigger {
    std::string id;
    When when;
    std::vector<Cond> conds;  // `if`
    std::vector<Act> acts;    // `then`
    bool once = false;
    std::uint8_t chance = 100;
    std::optional<std::string> map;
};

struct Choice {
    std::string id, text;
    std::vector<Cond> conds;
    std::vector<Act> acts;
};

// A declared story variable and its starting value.
struct Var {
    std::string name;
    VarValue start;
};

struct Dialog {
    std::string id, title, text;
    std::optional<refs::Ref> speaker;
    std::vector<Choice> choices;
};

}  // namespace pack::triggers
