// Sample inputs for the tests of the entries block: every action variant,
// every battle act and every engine record.
#pragma once

#include <vector>

#include "game/rules/recording/stream.hpp"

namespace morvek_test {

using namespace rules::recording;
using namespace rules::recording::actions;
using rules::formation::Row;
using rules::formation::Slot;

// One action of every variant, with fields away from their defaults.
inline std::vector<PlayerAction> every_action() {
    std::vector<PlayerAction> out;
    [&]<size_t... I>(std::index_sequence<I...>) { (out.push_back(PlayerAction(std::in_place_index<I>)), ...); }
    (std::make_index_sequence<std::variant_size_v<PlayerAction>>{});
    out.push_back(SetDestination{-7, 1 << 30});
    out.push_back(BeginCast{5, 44});
    out.push_back(Cast{6, std::nullopt});
    out.push_back(LeaveInGarrison{3, Slot{Row::Reserve, 5}});
    out.push_back(TakeFromGarrison{2, std::nullopt, true});
    out.push_back(SwapWithGarrison{4, 9, true});
    out.push_back(MoveGuard{1, Slot{Row::Back, 2}});
    out.push_back(SetFormation{200, true});
    out.push_back(SetHeroName{"Эдда и Хью"});
    out.push_back(SetRuleSettings{{true, false, true, true, false, false, true, 0.375f}});
    out.push_back(ForceEvent{65535});
    out.push_back(PickDialogChoice{"gate", "pay"});
    for (BattleAct a : std::initializer_list<BattleAct>{
             battle_act::MoveCard{Slot{Row::Front, 1}, Slot{Row::Reserve, 3}},
             battle_act::MoveActive{Slot{Row::Back, 4}}, battle_act::Pass{}, battle_act::Act{77},
             battle_act::ActWith{78, 6}, battle_act::AutoStep{}, battle_act::HeroAutoStep{},
             battle_act::HeroAutoPlayToEnd{}, battle_act::MaxPlayToEnd{}, battle_act::ForceEnd{true},
             battle_act::OwnCell{}, battle_act::Begin{}, battle_act::SitOut{3, true}})
        out.push_back(Battle{a});
    return out;
}

inline std::vector<stream::Entry> every_entry() {
    std::vector<stream::Entry> out;
    uint64_t stretch = 5;
    for (auto& a : every_action()) out.push_back({a, {stretch++, 3}});
    stream::Patch p;
    p.p = {1, 2, 0, 4, 5, 0xffffffffu};
    out.push_back({stream::GameStart{true, 0xdeadbeef, p}, {0, 0}});
    out.push_back({stream::MusicPick{255}, {uint64_t{1} << 40, 0xffffffffu}});
    out.push_back({stream::MaxDecision{3, 4, {1, 99, 7, 0}}, {2, 2}});
    out.push_back({stream::MaxDecision{3, 5, {2, 0, 7, 8}}, {2, 2}});
    out.push_back({stream::MaxDecision{3, 6, {3, 0, 0, 0}}, {2, 2}});
    p.p[2] = 12;
    out.push_back({stream::BattlePatch{p}, {1, 9}});
    out.push_back({stream::StateHash{0x0123456789abcdefull}, {1, 9}});
    return out;
}

}  // namespace morvek_test
