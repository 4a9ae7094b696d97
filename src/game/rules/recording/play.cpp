#include "game/rules/recording/play.hpp"

#include <cstdio>

#include "core/diag/panic.hpp"
#include "game/rules/battle/max_ai/max_ai.hpp"
#include "game/rules/battle/max_ai/ponder/ponder.hpp"
#include "game/rules/recording/apply.hpp"
#include "game/rules/recording/hook.hpp"
#include "game/rules/recording/snapshot.hpp"

namespace rules::recording::play {

namespace {

using namespace actions;

stream::Stamp stamp_of(const playthrough::Game& g) { return {g.stretches, g.asks}; }

// Kinds 6 to 9: the automatic commands, which let the enemy's Maximum moves
// run only where the recording holds them.
bool automatic(const std::optional<BattleAct>& act) {
    return act && (std::holds_alternative<battle_act::HeroAutoStep>(*act) ||
                   std::holds_alternative<battle_act::HeroAutoPlayToEnd>(*act) ||
                   std::holds_alternative<battle_act::MaxPlayToEnd>(*act) ||
                   std::holds_alternative<battle_act::ForceEnd>(*act));
}

bool deploy_kind(const BattleAct& act) {
    return std::holds_alternative<battle_act::MoveCard>(act) || std::holds_alternative<battle_act::Begin>(act) ||
           std::holds_alternative<battle_act::SitOut>(act);
}

}  // namespace

void enemy_step(battle::Battle& b) {
    // The enemy's move is engine work, never the player's command; one with
    // nothing to do gives up its turn.
    hook::EngineScope engine;
    if (!b.ai_step()) b.pass();
}

std::string stamp_text(const stream::Stamp& s) {
    return "Stamp { stretch: " + std::to_string(s.stretch) + ", ask: " + std::to_string(s.ask) + " }";
}

std::string hash_text(uint64_t hash) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

playthrough::Game& Player::played() {
    if (!game) diag::panic("a started game");
    return *game;
}

bool Player::settled_at(uint64_t stretch) {
    playthrough::Game& g = played();
    if (g.stretches != stretch || !g.held.empty()) return false;
    g.zero_step = stretch + 1;
    g.finish_pause();
    g.zero_step.reset();
    return g.stretches == stretch && !g.pause && g.held.empty() && !g.zero_time_next();
}

Step Player::wait_for(uint64_t stretch, float& budget) {
    while (true) {
        if (settled_at(stretch)) return true;
        if (budget <= 0.0f) return false;
        if (auto d = tick_toward(stretch, false, 0)) return *d;
        budget -= tick;
    }
}

Drifted Player::tick_toward(uint64_t stretch, bool exact, uint32_t ask) {
    playthrough::Game& g = played();
    if (stretch < g.stretches)
        return "the game passed the recorded stretch " + std::to_string(stretch) + " (now " + stamp_text(stamp_of(g)) +
               ")";
    if (++ticks > MAX_TICKS)
        return "the game never reached stretch " + std::to_string(stretch) + " (now " + stamp_text(stamp_of(g)) + ")";
    g.zero_step = stretch + 1;
    if (exact) g.stop_ask = ask;
    for (playthrough::Event& e : g.tick_shown_within([] { return true; }, tick)) shown.push_back(std::move(e));
    g.stop_ask.reset();
    g.zero_step.reset();
    return std::nullopt;
}

Step Player::reach_exact(uint64_t stretch, uint32_t ask, float& budget) {
    while (true) {
        playthrough::Game& g = played();
        if (g.stretches == stretch && g.asks == ask && g.held.empty()) return true;
        if (g.stretches == stretch && g.asks > ask)
            return "the game passed the recorded place " + stamp_text({stretch, ask}) + " (now " +
                   stamp_text(stamp_of(g)) + ")";
        if (budget <= 0.0f) return false;
        if (auto d = tick_toward(stretch, g.stretches == stretch && g.asks < ask, ask)) return *d;
        budget -= tick;
    }
}

battle::Battle Player::start_battle() {
    playthrough::Game& g = played();
    battle::Battle b = g.start_battle();
    // A battle whose recorded commands deploy it is left for them to begin.
    const uint32_t number = b.battle_no;
    bool known = false;
    bool deploys = true;
    hook::HOOK.with_borrow([&](const hook::Hook& h) {
        if (!h.playback) return;
        auto it = h.playback->deploys.find(number);
        if (it == h.playback->deploys.end()) return;
        known = true;
        deploys = it->second;
    });
    if (known && !deploys) b.begin();
    return b;
}

std::variant<battle::Battle, bool, std::string> Player::start_battle_for_view(const stream::Stamp& stamp,
                                                                              float& budget) {
    Step w = wait_for(stamp.stretch, budget);
    if (auto* d = std::get_if<std::string>(&w)) return *d;
    if (!std::get<bool>(w)) return false;
    battle::Battle b = played().start_battle();
    if (!hook::playback_deploys(b.battle_no)) b.begin();
    return b;
}

Step Player::apply_budget(const stream::Entry& entry, float& budget) {
    const stream::Stamp& at = entry.stamp;
    if (const auto* m = std::get_if<stream::MusicPick>(&entry.input)) {
        Step r = reach_exact(at.stretch, at.ask, budget);
        if (!std::holds_alternative<bool>(r) || !std::get<bool>(r)) return r;
        playthrough::Game& g = played();
        const uint32_t next = g.music_rotate(track).first;
        if (next != m->track)
            return "the music track is " + std::to_string(next) + ", recorded " + std::to_string(m->track);
        track = next;
        return true;
    }
    if (const auto* h = std::get_if<stream::StateHash>(&entry.input)) {
        Step r = wait_for(at.stretch, budget);
        if (!std::holds_alternative<bool>(r) || !std::get<bool>(r)) return r;
        playthrough::Game& g = played();
        g.finish_pause();
        g.armies_snap();
        if (battle) g.battle_write_back(battle->battle);
        const uint64_t hash = snapshot::state_hash(g);
        if (hash == h->hash) return true;
        return "drift at " + stamp_text(at) + ": the state hashes " + hash_text(hash) + ", recorded " +
               hash_text(h->hash);
    }
    const auto* action = std::get_if<PlayerAction>(&entry.input);
    if (!action) return true;  // GameStart, MaxDecision, BattlePatch reach the game through the hook
    if (const auto* b = std::get_if<Battle>(action)) {
        if (auto d = battle_act(b->act, next_act)) return *d;
        return true;
    }
    Step r = wait_for(at.stretch, budget);
    if (!std::holds_alternative<bool>(r) || !std::get<bool>(r)) return r;
    playthrough::Game& g = played();
    if (std::holds_alternative<StartBattle>(*action)) {
        battle.emplace(UnderWay{start_battle()});
        if (auto d = run_enemy(next_act)) return *d;
        return true;
    }
    if (std::holds_alternative<ResolveBattle>(*action)) {
        if (!battle) return std::string("a battle to resolve, none under way");
        UnderWay done = std::move(*battle);
        battle.reset();
        g.resolve_battle(done.battle);
        return true;
    }
    if (std::holds_alternative<RetreatBattle>(*action)) {
        if (!battle) return std::string("a retreat, none under way");
        battle.reset();
        if (!g.retreat_battle()) return std::string("the retreat the recording made is not offered");
        return true;
    }
    for (playthrough::Event& e : apply_game_events(g, *action)) shown.push_back(std::move(e));
    return true;
}

Drifted Player::battle_act(const BattleAct& act, const std::optional<BattleAct>& next) {
    if (!battle) return "a battle's action, none under way";
    battle::Battle& b = battle->battle;
    if (b.unbegun) {
        if (deploy_kind(act)) {
            apply_battle(b, act);
            return run_enemy(next);
        }
        b.begin();
        if (auto d = run_enemy(act)) return d;
    }
    apply_battle(battle->battle, act);
    return run_enemy(next);
}

Drifted Player::run_enemy(const std::optional<BattleAct>& next) {
    if (!battle) return std::nullopt;
    playthrough::Game& g = played();
    const bool automatic_next = automatic(next);
    for (uint32_t steps = 0; steps < MAX_ENEMY_STEPS; ++steps) {
        battle::Battle& b = battle->battle;
        g.battle_write_back(b);
        if (b.fighters.empty() || b.outcome() != battle::Outcome::Ongoing || b.unbegun) return std::nullopt;
        const auto active = b.active_fighter();
        if (!active || b.fighters[*active].hp <= 0 || b.fighters[*active].team == battle::Team::Player)
            return std::nullopt;
        if (automatic_next && !(b.max_ai && recorded_max_move(b))) return std::nullopt;
        if (b.max_ai) {
            // Form 4 hands the move to the ordinary AI; any other entry is the
            // search's recorded pick, played as it was.
            const auto d = hook::playback_max(b.battle_no, b.ai_moves);
            if (d && d->form == 4) enemy_step(b);
            else if (const auto m = battle::max_ai::ponder::recorded_move(b))
                (void)battle::max_ai::apply_max(b, battle::max_ai::MaxReport::direct(*m));
            else return "\u00abМаксимум\u00bb has no recorded move here";
        } else {
            enemy_step(b);
        }
    }
    return "the battle does not end";
}

Drifted Player::give_back(battle::Battle b, const std::vector<BattleAct>& left, bool retreat) {
    battle.emplace(UnderWay{std::move(b)});
    if (!left.empty())
        if (auto d = run_enemy(left.front())) return d;
    for (size_t i = 0; i < left.size(); ++i) {
        const std::optional<BattleAct> following = i + 1 < left.size() ? std::optional(left[i + 1]) : std::nullopt;
        if (auto d = battle_act(left[i], following)) return d;
    }
    if (!battle) return "a battle to end, none under way";
    UnderWay done = std::move(*battle);
    battle.reset();
    playthrough::Game& g = played();
    if (!retreat) {
        if (done.battle.outcome() == battle::Outcome::Ongoing) return "the battle is not over at its recorded end";
        g.resolve_battle(done.battle);
        return std::nullopt;
    }
    if (!g.retreat_battle()) return "the retreat the recording made is not offered";
    return std::nullopt;
}

std::optional<BattleAct> next_battle_act(const std::vector<stream::Entry>& entries, size_t index) {
    const auto* at = index < entries.size() ? std::get_if<PlayerAction>(&entries[index].input) : nullptr;
    if (!at || !(std::holds_alternative<StartBattle>(*at) || std::holds_alternative<Battle>(*at))) return std::nullopt;
    for (size_t i = index + 1; i < entries.size(); ++i) {
        const auto* a = std::get_if<PlayerAction>(&entries[i].input);
        if (!a) continue;
        if (const auto* b = std::get_if<Battle>(a)) return b->act;
        if (std::holds_alternative<StartBattle>(*a) || std::holds_alternative<ResolveBattle>(*a) ||
            std::holds_alternative<RetreatBattle>(*a))
            return std::nullopt;
    }
    return std::nullopt;
}

bool recorded_max_move(const battle::Battle& b) {
    const auto d = hook::playback_max(b.battle_no, b.ai_moves);
    return d && d->form != 4;
}

}  // namespace rules::recording::play
