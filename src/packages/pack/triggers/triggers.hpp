// A package's story as read from its trigger and dialog files: moments,
// conditions and actions, the triggers and dialogs made of them, and the
// readers that turn each file's raw tables into them or into one problem.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "packages/pack/read/read.hpp"
#include "packages/pack/refs/ref.hpp"
#include "packages/pack/triggers/args.hpp"
#include "packages/pack/triggers/value.hpp"

namespace pack::triggers {

#define MORVEK_SAME(T) bool operator==(const T&) const = default

// Moments (`when`).
namespace when {
struct GameStart {
    MORVEK_SAME(GameStart);
};
struct DayStart {
    MORVEK_SAME(DayStart);
};
struct WeekStart {
    MORVEK_SAME(WeekStart);
};
struct NewMoon {
    MORVEK_SAME(NewMoon);
};
struct HeroEnters {
    Place at;
    MORVEK_SAME(HeroEnters);
};
struct HeroEntersBuilding {
    std::string building;
    MORVEK_SAME(HeroEntersBuilding);
};
struct ArmyDefeated {
    std::string army;
    MORVEK_SAME(ArmyDefeated);
};
struct BuildingCaptured {
    std::string building;
    MORVEK_SAME(BuildingCaptured);
};
struct BuildingLost {
    std::string building;
    MORVEK_SAME(BuildingLost);
};
struct SimVictory {
    MORVEK_SAME(SimVictory);
};
struct DialogChoice {
    std::string dialog, choice;
    MORVEK_SAME(DialogChoice);
};
struct VarChanged {
    std::string var;
    MORVEK_SAME(VarChanged);
};
struct ArmyArrives {
    std::string army;
    std::optional<place::Cell> at;
    std::optional<std::string> building;
    MORVEK_SAME(ArmyArrives);
};
struct HeroMeetsArmy {
    std::string army;
    MORVEK_SAME(HeroMeetsArmy);
};
}  // namespace when
using Event =
    std::variant<when::GameStart, when::DayStart, when::WeekStart, when::NewMoon, when::HeroEnters,
                 when::HeroEntersBuilding, when::ArmyDefeated, when::BuildingCaptured, when::BuildingLost,
                 when::SimVictory, when::DialogChoice, when::VarChanged, when::ArmyArrives, when::HeroMeetsArmy>;
extern const std::vector<std::string_view> EVENT_WORDS;

// Conditions (`if`).
namespace cond {
struct Var {
    std::string name;
    Cmp cmp = Cmp::Eq;
    VarValue value;
    MORVEK_SAME(Var);
};
struct Random {
    std::uint8_t percent = 0;
    MORVEK_SAME(Random);
};
struct HeroAt {
    Place at;
    MORVEK_SAME(HeroAt);
};
struct ArmyAt {
    std::string army;
    Place at;
    MORVEK_SAME(ArmyAt);
};
struct HasNamedUnit {
    Holder holder;
    std::string name;
    refs::Ref unit;
    bool present = true;
    MORVEK_SAME(HasNamedUnit);
};
struct HasItem {
    Holder holder;
    refs::Ref item;
    MORVEK_SAME(HasItem);
};
struct Gold {
    Cmp cmp = Cmp::Ge;
    std::int64_t value = 0;
    MORVEK_SAME(Gold);
};
struct ArmyAlive {
    std::string army;
    bool alive = true;
    MORVEK_SAME(ArmyAlive);
};
struct BuildingOwner {
    std::string building;
    std::uint8_t faction = 1;
    MORVEK_SAME(BuildingOwner);
};
struct HasSpell {
    Holder holder;
    refs::Ref spell;
    bool all = false;
    MORVEK_SAME(HasSpell);
};
}  // namespace cond
using Cond = std::variant<cond::Var, cond::Random, cond::HeroAt, cond::ArmyAt, cond::HasNamedUnit, cond::HasItem,
                          cond::Gold, cond::ArmyAlive, cond::BuildingOwner, cond::HasSpell>;
extern const std::vector<std::string_view> COND_WORDS;

// How something is drawn on the map; `Default` is the hero's own figure.
namespace figure {
struct Unit {
    refs::Ref unit;
    MORVEK_SAME(Unit);
};
struct Model {
    std::uint8_t code = 0;
    MORVEK_SAME(Model);
};
struct Default {
    MORVEK_SAME(Default);
};
}  // namespace figure
using Figure = std::variant<figure::Unit, figure::Model, figure::Default>;

enum class EntityKind : std::uint8_t { Army, Building };
struct Entity {
    EntityKind kind = EntityKind::Army;
    std::string name;
    MORVEK_SAME(Entity);
};

// The side a relation points to; not the faction codes.
enum class Side : std::uint8_t { Player, Ally, Neighbour, Enemy };

namespace duration {
struct Minutes {
    std::int64_t minutes = 1;
    MORVEK_SAME(Minutes);
};
struct Permanent {
    MORVEK_SAME(Permanent);
};
}  // namespace duration
using Duration = std::variant<duration::Minutes, duration::Permanent>;

namespace destination {
using Cell = place::Cell;
struct Building {
    std::string building;
    MORVEK_SAME(Building);
};
}  // namespace destination
using Destination = std::variant<destination::Cell, destination::Building>;

// An army goal; a target of none is the hero.
namespace goal {
struct GoTo {
    place::Cell at;
    MORVEK_SAME(GoTo);
};
struct GoToBuilding {
    std::string building;
    MORVEK_SAME(GoToBuilding);
};
struct Follow {
    std::optional<std::string> army;
    MORVEK_SAME(Follow);
};
struct Patrol {
    std::vector<place::Cell> cells;
    MORVEK_SAME(Patrol);
};
struct Attack {
    std::optional<std::string> army;
    MORVEK_SAME(Attack);
};
struct Clear {
    MORVEK_SAME(Clear);
};
}  // namespace goal
using GoalSpec = std::variant<goal::GoTo, goal::GoToBuilding, goal::Follow, goal::Patrol, goal::Attack, goal::Clear>;

// Actions (`then`).
namespace act {
struct Set {
    std::string var;
    VarValue value;
    MORVEK_SAME(Set);
};
struct Add {
    std::string var;
    std::int64_t value = 0;
    std::optional<std::int64_t> min, max;
    MORVEK_SAME(Add);
};
struct RandomVar {
    std::string var;
    std::int64_t min = 0, max = 0;
    MORVEK_SAME(RandomVar);
};
struct Dialog {
    std::string id;
    MORVEK_SAME(Dialog);
};
struct GiveGold {
    std::int64_t amount = 0;
    MORVEK_SAME(GiveGold);
};
struct GiveItem {
    Holder holder;
    refs::Ref item;
    MORVEK_SAME(GiveItem);
};
struct GiveUnit {
    refs::Ref unit;
    std::optional<std::string> named;
    MORVEK_SAME(GiveUnit);
};
struct GiveXp {
    Holder holder;
    std::int64_t amount = 0;
    MORVEK_SAME(GiveXp);
};
struct SpawnArmy {
    std::string army;
    place::Cell at;
    std::uint8_t faction = 1, model = 5;
    std::vector<refs::Ref> troops;
    MORVEK_SAME(SpawnArmy);
};
struct RemoveArmy {
    std::string army;
    MORVEK_SAME(RemoveArmy);
};
struct StartBattle {
    std::string army;
    std::string rules;
    MORVEK_SAME(StartBattle);
};
struct TeleportHero {
    place::Cell at;
    MORVEK_SAME(TeleportHero);
};
struct TeleportArmy {
    std::string army;
    Destination to;
    MORVEK_SAME(TeleportArmy);
};
struct SetFaction {
    Entity target;
    std::uint8_t faction = 1;
    MORVEK_SAME(SetFaction);
};
struct SetRelation {
    Entity target;
    std::int64_t value = 0;
    Side side = Side::Player;
    MORVEK_SAME(SetRelation);
};
struct AddUnits {
    Entity target;
    std::vector<refs::Ref> troops;
    MORVEK_SAME(AddUnits);
};
struct CastOnArmy {
    Holder holder;
    refs::Ref spell;
    Duration duration;
    MORVEK_SAME(CastOnArmy);
};
struct RemoveSpells {
    Holder holder;
    MORVEK_SAME(RemoveSpells);
};
struct RemoveSpellFromBook {
    refs::Ref spell;
    MORVEK_SAME(RemoveSpellFromBook);
};
struct Victory {
    MORVEK_SAME(Victory);
};
struct Defeat {
    MORVEK_SAME(Defeat);
};
struct ArmyGoal {
    std::string army;
    GoalSpec goal;
    MORVEK_SAME(ArmyGoal);
};
struct ArmySpeed {
    std::string army;
    std::int32_t percent = 100;
    MORVEK_SAME(ArmySpeed);
};
struct HeroFigure {
    Figure figure;
    MORVEK_SAME(HeroFigure);
};
struct ArmyFigure {
    std::string army;
    Figure figure;
    MORVEK_SAME(ArmyFigure);
};
struct RemoveUnit {
    Holder holder;
    std::string named;
    MORVEK_SAME(RemoveUnit);
};
struct VictoryTo {
    std::string next;
    MORVEK_SAME(VictoryTo);
};
struct Travel {
    std::string map;
    std::optional<std::string> at;
    MORVEK_SAME(Travel);
};
struct Ending {
    std::string dialog;
    MORVEK_SAME(Ending);
};
struct Quest {
    std::string id, title, text;
    MORVEK_SAME(Quest);
};
struct CompleteQuest {
    std::string id;
    MORVEK_SAME(CompleteQuest);
};
struct RestoreArmy {
    MORVEK_SAME(RestoreArmy);
};
}  // namespace act
using Action = std::variant<act::Set, act::Add, act::RandomVar, act::Dialog, act::GiveGold, act::GiveItem,
                            act::GiveUnit, act::GiveXp, act::SpawnArmy, act::RemoveArmy, act::StartBattle,
                            act::TeleportHero, act::TeleportArmy, act::SetFaction, act::SetRelation, act::AddUnits,
                            act::CastOnArmy, act::RemoveSpells, act::RemoveSpellFromBook, act::Victory, act::Defeat,
                            act::ArmyGoal, act::ArmySpeed, act::HeroFigure, act::ArmyFigure, act::RemoveUnit,
                            act::VictoryTo, act::Travel, act::Ending, act::Quest, act::CompleteQuest, act::RestoreArmy>;
extern const std::vector<std::string_view> ACTION_WORDS;

#undef MORVEK_SAME

Parsed<Event> parse_event(const Table& when);
Parsed<Cond> parse_cond(const Table& t);
Parsed<Action> parse_action(const Table& t);

// The readers that only actions use.
Parsed<std::uint8_t> model_code(std::string_view text);
Parsed<Side> towards_of(const Value& v);
Parsed<Holder> positional_holder(const Table& t, std::string_view kind, const Value& v);
Parsed<GoalSpec> goal_of(const Table& t, std::string_view word);
Parsed<std::vector<refs::Ref>> units_of(const Value& v);
Parsed<Entity> entity_of(const Table& t, std::string_view kind, const Value& v);

enum class VarKind : std::uint8_t { Int, Bool };

// A declared story variable and its starting value.
struct Var {
    std::string name;
    VarValue value;
    VarKind kind = VarKind::Int;
    bool operator==(const Var&) const = default;
};

struct Trigger {
    std::string id;
    std::optional<std::string> map;
    Event when;
    std::vector<Cond> conds;      // `if`
    std::vector<Action> actions;  // `then`
    bool once = true;
    std::uint8_t chance = 100;
    bool operator==(const Trigger&) const = default;
};

struct Choice {
    std::string id, text;
    std::vector<Cond> conds;
    std::vector<Action> actions;
    bool operator==(const Choice&) const = default;
};

struct Dialog {
    std::string id, title, text;
    std::optional<refs::Ref> speaker;
    std::vector<Choice> choices;
    bool operator==(const Dialog&) const = default;
};

// The tables of the files as the reading layer gives them.
struct RawTrigger {
    std::string id;
    read::FreeTable when;
    std::vector<read::FreeTable> if_;
    std::vector<read::FreeTable> then;
    bool once = true;
    std::optional<std::int64_t> chance;
    std::optional<std::string> map;
};
struct TriggerFile {
    read::FreeTable vars;
    std::vector<read::Spanned<RawTrigger>> trigger;
};
struct RawChoice {
    std::string id, text;
    std::vector<read::FreeTable> if_;
    std::vector<read::FreeTable> then;
};
struct RawDialog {
    std::string id, title, text;
    std::optional<std::string> speaker;
    std::vector<RawChoice> choice;
};
struct DialogFile {
    std::vector<read::Spanned<RawDialog>> dialog;
};

inline const auto& keys(read::Of<RawTrigger>) {
    using namespace read;
    static const auto k =
        record<RawTrigger>("RawTrigger", required("id", &RawTrigger::id), required("when", &RawTrigger::when),
                           defaulted("if", &RawTrigger::if_), defaulted("then", &RawTrigger::then),
                           defaulted("once", &RawTrigger::once, true), defaulted("chance", &RawTrigger::chance),
                           defaulted("map", &RawTrigger::map));
    return k;
}
inline const auto& keys(read::Of<TriggerFile>) {
    using namespace read;
    static const auto k = record<TriggerFile>("TriggerFile", defaulted("vars", &TriggerFile::vars),
                                              defaulted("trigger", &TriggerFile::trigger));
    return k;
}
inline const auto& keys(read::Of<RawChoice>) {
    using namespace read;
    static const auto k = record<RawChoice>("RawChoice", required("id", &RawChoice::id),
                                            required("text", &RawChoice::text), defaulted("if", &RawChoice::if_),
                                            defaulted("then", &RawChoice::then));
    return k;
}
inline const auto& keys(read::Of<RawDialog>) {
    using namespace read;
    static const auto k = record<RawDialog>("RawDialog", required("id", &RawDialog::id),
                                            required("title", &RawDialog::title), required("text", &RawDialog::text),
                                            defaulted("speaker", &RawDialog::speaker),
                                            defaulted("choice", &RawDialog::choice));
    return k;
}
inline const auto& keys(read::Of<DialogFile>) {
    using namespace read;
    static const auto k = record<DialogFile>("DialogFile", defaulted("dialog", &DialogFile::dialog));
    return k;
}

// Every variable of one file's `vars`, in name order, or the first problem.
Parsed<std::vector<Var>> parse_vars(const read::FreeTable& vars);
Parsed<Trigger> parse_trigger(const RawTrigger& raw);
Parsed<Dialog> parse_dialog(const RawDialog& raw);

}  // namespace pack::triggers
