// The player's commands as the replay stream records them: one variant per
// game command and one per battle command, and their compact binary form.
// A command opens its recording scope first, so that it is recorded once,
// at the outermost level, and only when it is the player's own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <variant>

#include "core/base/result.hpp"
#include "game/rules/formation/formation.hpp"
#include "game/rules/recording/numbers.hpp"
#include "game/rules/recording/settings.hpp"

namespace rules::playthrough {
class Game;
}

namespace rules::recording::actions {

// A spell's target: none for the hero's own side, else the army's number.
using Target = std::optional<uint32_t>;

// clang-format off
namespace battle_act {
struct MoveCard { formation::Slot from{}; formation::Slot to{}; auto fields() { return std::tie(from, to); } auto fields() const { return std::tie(from, to); } bool operator==(const MoveCard&) const = default; };
struct MoveActive { formation::Slot to{}; auto fields() { return std::tie(to); } auto fields() const { return std::tie(to); } bool operator==(const MoveActive&) const = default; };
struct Pass { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const Pass&) const = default; };
struct Act { uint32_t option{}; auto fields() { return std::tie(option); } auto fields() const { return std::tie(option); } bool operator==(const Act&) const = default; };
struct ActWith { uint32_t option{}; uint8_t with{}; auto fields() { return std::tie(option, with); } auto fields() const { return std::tie(option, with); } bool operator==(const ActWith&) const = default; };
struct AutoStep { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const AutoStep&) const = default; };
struct HeroAutoStep { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const HeroAutoStep&) const = default; };
struct HeroAutoPlayToEnd { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const HeroAutoPlayToEnd&) const = default; };
struct MaxPlayToEnd { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const MaxPlayToEnd&) const = default; };
struct ForceEnd { bool won{}; auto fields() { return std::tie(won); } auto fields() const { return std::tie(won); } bool operator==(const ForceEnd&) const = default; };
struct OwnCell { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const OwnCell&) const = default; };
struct Begin { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const Begin&) const = default; };
struct SitOut { uint32_t member{}; bool out{}; auto fields() { return std::tie(member, out); } auto fields() const { return std::tie(member, out); } bool operator==(const SitOut&) const = default; };

using BattleAct = std::variant<MoveCard, MoveActive, Pass, Act, ActWith, AutoStep, HeroAutoStep, HeroAutoPlayToEnd, MaxPlayToEnd, ForceEnd, OwnCell, Begin, SitOut>;
inline constexpr std::array<uint8_t, 13> ACT_KINDS{1, 2, 3, 4, 11, 5, 6, 7, 8, 9, 10, 12, 13};
}  // namespace battle_act
using battle_act::BattleAct;
using battle_act::ACT_KINDS;

struct SetDestination { int32_t x{}; int32_t y{}; auto fields() { return std::tie(x, y); } auto fields() const { return std::tie(x, y); } bool operator==(const SetDestination&) const = default; };
struct BeginWait { uint32_t a{}; auto fields() { return std::tie(a); } auto fields() const { return std::tie(a); } bool operator==(const BeginWait&) const = default; };
struct BeginEndlessWait { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const BeginEndlessWait&) const = default; };
struct EndEndlessWait { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const EndEndlessWait&) const = default; };
struct LookAround { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const LookAround&) const = default; };
struct AnswerQuestion { bool yes{}; auto fields() { return std::tie(yes); } auto fields() const { return std::tie(yes); } bool operator==(const AnswerQuestion&) const = default; };
struct EventWindowClosed { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const EventWindowClosed&) const = default; };
struct ReleaseUnshownWindow { bool yes{}; auto fields() { return std::tie(yes); } auto fields() const { return std::tie(yes); } bool operator==(const ReleaseUnshownWindow&) const = default; };
struct EventChord { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const EventChord&) const = default; };
struct WindowClosed { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const WindowClosed&) const = default; };
struct DrainEvents { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const DrainEvents&) const = default; };
struct ForceEvent { uint16_t event{}; auto fields() { return std::tie(event); } auto fields() const { return std::tie(event); } bool operator==(const ForceEvent&) const = default; };
struct TakeHallEntry { uint16_t entry{}; auto fields() { return std::tie(entry); } auto fields() const { return std::tie(entry); } bool operator==(const TakeHallEntry&) const = default; };
struct ReenterBuilding { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const ReenterBuilding&) const = default; };
struct EnterWaitingBuilding { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const EnterWaitingBuilding&) const = default; };
struct BeginCast { uint32_t spell{}; Target target{}; auto fields() { return std::tie(spell, target); } auto fields() const { return std::tie(spell, target); } bool operator==(const BeginCast&) const = default; };
struct Cast { uint32_t spell{}; Target target{}; auto fields() { return std::tie(spell, target); } auto fields() const { return std::tie(spell, target); } bool operator==(const Cast&) const = default; };
struct ArmyWindowOpened { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const ArmyWindowOpened&) const = default; };
struct PressPack { uint32_t index{}; auto fields() { return std::tie(index); } auto fields() const { return std::tie(index); } bool operator==(const PressPack&) const = default; };
struct PressWorn { uint32_t member{}; uint32_t cell{}; auto fields() { return std::tie(member, cell); } auto fields() const { return std::tie(member, cell); } bool operator==(const PressWorn&) const = default; };
struct GiveHeld { uint32_t member{}; auto fields() { return std::tie(member); } auto fields() const { return std::tie(member); } bool operator==(const GiveHeld&) const = default; };
struct DropHeld { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const DropHeld&) const = default; };
struct Drink { uint32_t member{}; uint32_t cell{}; auto fields() { return std::tie(member, cell); } auto fields() const { return std::tie(member, cell); } bool operator==(const Drink&) const = default; };
struct Equip { uint32_t member{}; uint32_t cell{}; auto fields() { return std::tie(member, cell); } auto fields() const { return std::tie(member, cell); } bool operator==(const Equip&) const = default; };
struct Unequip { uint32_t member{}; uint32_t cell{}; auto fields() { return std::tie(member, cell); } auto fields() const { return std::tie(member, cell); } bool operator==(const Unequip&) const = default; };
struct Buy { uint32_t index{}; auto fields() { return std::tie(index); } auto fields() const { return std::tie(index); } bool operator==(const Buy&) const = default; };
struct Sell { uint32_t index{}; auto fields() { return std::tie(index); } auto fields() const { return std::tie(index); } bool operator==(const Sell&) const = default; };
struct Hire { uint32_t index{}; auto fields() { return std::tie(index); } auto fields() const { return std::tie(index); } bool operator==(const Hire&) const = default; };
struct Heal { uint32_t member{}; auto fields() { return std::tie(member); } auto fields() const { return std::tie(member); } bool operator==(const Heal&) const = default; };
struct Resurrect { uint32_t member{}; auto fields() { return std::tie(member); } auto fields() const { return std::tie(member); } bool operator==(const Resurrect&) const = default; };
struct LearnSpell { uint32_t spell{}; auto fields() { return std::tie(spell); } auto fields() const { return std::tie(spell); } bool operator==(const LearnSpell&) const = default; };
struct OpenGarrison { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const OpenGarrison&) const = default; };
struct LeaveInGarrison { uint32_t member{}; std::optional<formation::Slot> to{}; auto fields() { return std::tie(member, to); } auto fields() const { return std::tie(member, to); } bool operator==(const LeaveInGarrison&) const = default; };
struct TakeFromStore { uint32_t index{}; auto fields() { return std::tie(index); } auto fields() const { return std::tie(index); } bool operator==(const TakeFromStore&) const = default; };
struct TakeFromGarrison { uint32_t index{}; std::optional<formation::Slot> to{}; bool all{}; auto fields() { return std::tie(index, to, all); } auto fields() const { return std::tie(index, to, all); } bool operator==(const TakeFromGarrison&) const = default; };
struct SwapWithGarrison { uint32_t member{}; uint32_t index{}; bool all{}; auto fields() { return std::tie(member, index, all); } auto fields() const { return std::tie(member, index, all); } bool operator==(const SwapWithGarrison&) const = default; };
struct MoveGuard { uint32_t index{}; formation::Slot to{}; auto fields() { return std::tie(index, to); } auto fields() const { return std::tie(index, to); } bool operator==(const MoveGuard&) const = default; };
struct Dismiss { uint32_t member{}; auto fields() { return std::tie(member); } auto fields() const { return std::tie(member); } bool operator==(const Dismiss&) const = default; };
struct AcceptOffer { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const AcceptOffer&) const = default; };
struct DeclineOffer { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const DeclineOffer&) const = default; };
struct FinishOffer { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const FinishOffer&) const = default; };
struct CollectTribute { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const CollectTribute&) const = default; };
struct RentShip { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const RentShip&) const = default; };
struct SetUnitBattleDisabled { uint32_t member{}; bool disabled{}; auto fields() { return std::tie(member, disabled); } auto fields() const { return std::tie(member, disabled); } bool operator==(const SetUnitBattleDisabled&) const = default; };
struct SetFormation { uint8_t second{}; bool first{}; auto fields() { return std::tie(second, first); } auto fields() const { return std::tie(second, first); } bool operator==(const SetFormation&) const = default; };
struct SetHeroName { std::string name{}; auto fields() { return std::tie(name); } auto fields() const { return std::tie(name); } bool operator==(const SetHeroName&) const = default; };
struct MoveUnit { uint32_t member{}; formation::Slot to{}; auto fields() { return std::tie(member, to); } auto fields() const { return std::tie(member, to); } bool operator==(const MoveUnit&) const = default; };
struct Promote { uint32_t member{}; uint32_t choice{}; auto fields() { return std::tie(member, choice); } auto fields() const { return std::tie(member, choice); } bool operator==(const Promote&) const = default; };
struct StartBattle { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const StartBattle&) const = default; };
struct ResolveBattle { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const ResolveBattle&) const = default; };
struct RetreatBattle { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const RetreatBattle&) const = default; };
struct SetRuleSettings { snapshot::Settings settings{}; auto fields() { return std::tie(settings); } auto fields() const { return std::tie(settings); } bool operator==(const SetRuleSettings&) const = default; };
struct PickDialogChoice { std::string dialog{}; std::string choice{}; auto fields() { return std::tie(dialog, choice); } auto fields() const { return std::tie(dialog, choice); } bool operator==(const PickDialogChoice&) const = default; };
struct SetUnitSignOff { uint32_t member{}; bool off{}; auto fields() { return std::tie(member, off); } auto fields() const { return std::tie(member, off); } bool operator==(const SetUnitSignOff&) const = default; };
struct StopWalk { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const StopWalk&) const = default; };
struct CutWait { auto fields() { return std::tie(); } auto fields() const { return std::tie(); } bool operator==(const CutWait&) const = default; };
struct Battle { BattleAct act{}; auto fields() { return std::tie(act); } auto fields() const { return std::tie(act); } bool operator==(const Battle&) const = default; };

using PlayerAction = std::variant<SetDestination, BeginWait, BeginEndlessWait, EndEndlessWait, LookAround, AnswerQuestion, EventWindowClosed, ReleaseUnshownWindow, EventChord, WindowClosed, DrainEvents, ForceEvent, TakeHallEntry, ReenterBuilding, EnterWaitingBuilding, BeginCast, Cast, ArmyWindowOpened, PressPack, PressWorn, GiveHeld, DropHeld, Drink, Equip, Unequip, Buy, Sell, Hire, Heal, Resurrect, LearnSpell, OpenGarrison, LeaveInGarrison, TakeFromStore, TakeFromGarrison, SwapWithGarrison, MoveGuard, Dismiss, AcceptOffer, DeclineOffer, FinishOffer, CollectTribute, RentShip, SetUnitBattleDisabled, SetFormation, SetHeroName, MoveUnit, Promote, StartBattle, ResolveBattle, RetreatBattle, SetRuleSettings, Battle, SetUnitSignOff, PickDialogChoice, StopWalk, CutWait>;
// 55 to 58 are our own, past the source game's last tag: only package games
// write 55, a story dialog's pick; 57 and 58 are the map's stops that no
// command of the source game makes (its other stops are a wait of no hours).
inline constexpr std::array<uint8_t, 57> TAGS{1, 2, 3, 4, 5, 6, 7, 8, 51, 52, 53, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 54, 48, 50, 56, 55, 57, 58};
// clang-format on

void put_action(std::string& buffer, const PlayerAction& action);
base::Result<PlayerAction, std::string> get_action(stream::Reader& r);
void put_battle_act(std::string& buffer, const BattleAct& act);
base::Result<BattleAct, std::string> get_battle_act(stream::Reader& r);

base::Result<bool, std::string> get_flag(stream::Reader& r);
base::Result<formation::Slot, std::string> get_slot(stream::Reader& r);
base::Result<std::optional<formation::Slot>, std::string> get_opt_slot(stream::Reader& r);
void put_opt_slot(std::string& buffer, const std::optional<formation::Slot>& slot);
base::Result<Target, std::string> get_target(stream::Reader& r);

// One open recording scope; closing it lowers the depth it raised.
class Scope {
public:
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    Scope(Scope&&) = delete;
    ~Scope();

private:
    friend Scope scope(playthrough::Game&, PlayerAction);
    friend Scope battle_scope(BattleAct);
    Scope() = default;
};

// Opens a game command's scope: the outermost one outside engine work
// finishes the game's paused slice, stamps the hook and records the action.
[[nodiscard]] Scope scope(playthrough::Game& game, PlayerAction action);
// Opens a battle command's scope; it records under the hook's current stamp.
[[nodiscard]] Scope battle_scope(BattleAct act);

}  // namespace rules::recording::actions
