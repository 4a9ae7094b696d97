#include "game/rules/recording/apply.hpp"

#include <cstring>

#include "game/rules/battle/battle.hpp"
#include "game/rules/battle/max_ai/max_ai.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/triggers/dialog_pick.hpp"
#include "game/rules/playthrough/sign_off.hpp"

namespace rules::recording::actions {

namespace {

magic::CastTarget cast_target(const Target& t) {
    if (t) return magic::Army{*t};
    return magic::Own{};
}

}  // namespace

void apply_game(playthrough::Game& g, const PlayerAction& action) {
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, SetDestination>) g.set_destination(a.x, a.y);
            else if constexpr (std::is_same_v<A, BeginWait>) g.begin_wait(a.a);
            else if constexpr (std::is_same_v<A, BeginEndlessWait>) g.begin_endless_wait();
            else if constexpr (std::is_same_v<A, EndEndlessWait>) g.end_endless_wait();
            else if constexpr (std::is_same_v<A, LookAround>) g.look_around();
            else if constexpr (std::is_same_v<A, EventChord>) g.event_chord();
            else if constexpr (std::is_same_v<A, ReenterBuilding>) (void)g.reenter_building();
            else if constexpr (std::is_same_v<A, EnterWaitingBuilding>) (void)g.enter_waiting_building();
            else if constexpr (std::is_same_v<A, BeginCast>) (void)g.begin_cast(a.spell, cast_target(a.target));
            else if constexpr (std::is_same_v<A, Cast>) (void)g.cast(a.spell, cast_target(a.target));
            else if constexpr (std::is_same_v<A, ArmyWindowOpened>) g.army_window_opened();
            else if constexpr (std::is_same_v<A, PressPack>) (void)g.press_pack(a.index);
            else if constexpr (std::is_same_v<A, PressWorn>) (void)g.press_worn(a.member, a.cell);
            else if constexpr (std::is_same_v<A, GiveHeld>) (void)g.give_held(a.member);
            else if constexpr (std::is_same_v<A, DropHeld>) (void)g.drop_held();
            else if constexpr (std::is_same_v<A, Drink>) (void)g.drink(size_t{a.member}, size_t{a.cell});
            else if constexpr (std::is_same_v<A, Equip>) (void)g.equip(a.member, a.cell);
            else if constexpr (std::is_same_v<A, Unequip>) (void)g.unequip(a.member, a.cell);
            else if constexpr (std::is_same_v<A, Buy>) (void)g.buy(a.index);
            else if constexpr (std::is_same_v<A, Sell>) (void)g.sell(a.index);
            else if constexpr (std::is_same_v<A, Hire>) (void)g.hire(a.index);
            else if constexpr (std::is_same_v<A, AcceptOffer>) (void)g.accept_offer();
            else if constexpr (std::is_same_v<A, DeclineOffer>) (void)g.decline_offer();
            else if constexpr (std::is_same_v<A, FinishOffer>) g.finish_offer();
            else if constexpr (std::is_same_v<A, CollectTribute>) (void)g.collect_tribute();
            else if constexpr (std::is_same_v<A, RentShip>) (void)g.rent_ship();
            else if constexpr (std::is_same_v<A, SetUnitBattleDisabled>)
                (void)g.set_unit_battle_disabled(a.member, a.disabled);
            else if constexpr (std::is_same_v<A, SetUnitSignOff>)
                (void)playthrough::set_unit_sign_off(g, a.member, a.off);
            else if constexpr (std::is_same_v<A, StopWalk>) g.stop_walk();
            else if constexpr (std::is_same_v<A, CutWait>) g.cut_wait();
            else if constexpr (std::is_same_v<A, SetFormation>) g.set_formation(a.first, a.second);
            else if constexpr (std::is_same_v<A, SetHeroName>) g.set_hero_name(a.name);
            else if constexpr (std::is_same_v<A, MoveUnit>) (void)g.move_unit(a.member, a.to);
            else if constexpr (std::is_same_v<A, Promote>) (void)g.promote(a.member, a.choice);
            else if constexpr (std::is_same_v<A, Heal>) (void)g.heal(a.member);
            else if constexpr (std::is_same_v<A, Resurrect>) (void)g.resurrect(a.member);
            else if constexpr (std::is_same_v<A, LearnSpell>) (void)g.learn_spell(a.spell);
            else if constexpr (std::is_same_v<A, OpenGarrison>) g.open_garrison();
            else if constexpr (std::is_same_v<A, LeaveInGarrison>) (void)g.leave_in_garrison(a.member, a.to);
            else if constexpr (std::is_same_v<A, TakeFromStore>) (void)g.take_from_store(a.index);
            else if constexpr (std::is_same_v<A, TakeFromGarrison>) (void)g.take_from_garrison(a.index, a.to, a.all);
            else if constexpr (std::is_same_v<A, SwapWithGarrison>)
                (void)g.swap_with_garrison(a.member, a.index, a.all);
            else if constexpr (std::is_same_v<A, MoveGuard>) (void)g.move_guard(a.index, a.to);
            else if constexpr (std::is_same_v<A, Dismiss>) (void)g.dismiss(a.member);
            else if constexpr (std::is_same_v<A, SetRuleSettings>) {
                const snapshot::Settings& s = a.settings;
                g.set_rule_settings(playthrough::RuleSettings{s.walk_pace, s.improved_ai, s.max_ai, s.max_guard,
                                                              s.keep_xp_on_promotion, s.keep_formation,
                                                              s.allow_unit_benching, s.pursue});
            } else if constexpr (std::is_same_v<A, AnswerQuestion> || std::is_same_v<A, EventWindowClosed> ||
                                 std::is_same_v<A, ReleaseUnshownWindow> || std::is_same_v<A, WindowClosed> ||
                                 std::is_same_v<A, DrainEvents> || std::is_same_v<A, ForceEvent> ||
                                 std::is_same_v<A, TakeHallEntry> || std::is_same_v<A, PickDialogChoice>) {
                (void)apply_game_events(g, action);
            }
            // The battle markers and battle actions change nothing here
            // (playback handles them).
        },
        action);
}

std::vector<playthrough::Event> apply_game_events(playthrough::Game& g, const PlayerAction& action) {
    if (const auto* q = std::get_if<AnswerQuestion>(&action)) return g.answer_question(q->yes);
    if (std::holds_alternative<EventWindowClosed>(action)) return g.event_window_closed();
    if (const auto* f = std::get_if<ForceEvent>(&action)) return g.force_event(f->event);
    if (const auto* t = std::get_if<TakeHallEntry>(&action)) {
        auto taken = g.take_hall_entry(t->entry);
        return taken ? std::move(taken).value() : std::vector<playthrough::Event>{};
    }
    if (const auto* p = std::get_if<PickDialogChoice>(&action))
        return playthrough::pick_dialog_choice(g, p->dialog, p->choice);
    if (std::holds_alternative<WindowClosed>(action)) return g.window_closed();
    if (const auto* r = std::get_if<ReleaseUnshownWindow>(&action)) return g.release_unshown_window(r->yes);
    if (std::holds_alternative<DrainEvents>(action)) return g.drain_events();
    apply_game(g, action);
    return {};
}

void apply_battle(battle::Battle& b, const BattleAct& act) {
    using namespace battle_act;
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, MoveCard>) (void)b.move_card(a.from, a.to);
            else if constexpr (std::is_same_v<A, MoveActive>) (void)b.move_active(a.to.row, a.to.col);
            else if constexpr (std::is_same_v<A, Pass>) b.pass();
            else if constexpr (std::is_same_v<A, Act>) (void)b.act(a.option);
            else if constexpr (std::is_same_v<A, ActWith>) {
                if (a.with < 7) (void)b.act_with(a.option, static_cast<battle::OptionKind>(a.with));
            } else if constexpr (std::is_same_v<A, AutoStep> || std::is_same_v<A, HeroAutoStep>) {
                // The step the battle took itself: the enemy's AI or the
                // hero's, under the scope the battle opened around it.
                auto recorded = battle_scope(a);
                (void)b.auto_step_by(std::is_same_v<A, HeroAutoStep>);
            } else if constexpr (std::is_same_v<A, HeroAutoPlayToEnd>) {
                (void)b.hero_auto_play_to_end();
            } else if constexpr (std::is_same_v<A, MaxPlayToEnd>) {
                (void)battle::max_ai::max_play_to_end(b, battle::max_ai::MaxSettings::play_out());
            } else if constexpr (std::is_same_v<A, ForceEnd>)
                b.force_end(a.won ? battle::Team::Player : battle::Team::Enemy);
            else if constexpr (std::is_same_v<A, OwnCell>) (void)b.own_cell();
            else if constexpr (std::is_same_v<A, Begin>) b.start_play();
            else if constexpr (std::is_same_v<A, SitOut>) (void)b.sit_out(a.member, a.out);
        },
        act);
}

}  // namespace rules::recording::actions
