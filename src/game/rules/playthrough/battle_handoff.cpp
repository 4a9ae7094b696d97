// The seam between the world map and the tactical battle: building both
// sides, the undo record a retreat puts back, and taking a finished battle
// back into the game.
#include <algorithm>
#include <set>
#include <sstream>

#include "core/diag/log.hpp"
#include "core/diag/panic.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/battle_start.hpp"
#include "game/rules/recording/hook.hpp"

namespace rules::playthrough {

namespace {

std::string cell_text(map::Cell c) { return "(" + std::to_string(c.first) + ", " + std::to_string(c.second) + ")"; }

std::string slot_text(formation::Slot s) {
    static constexpr const char* ROWS[] = {"Front", "Back", "Reserve"};
    return std::string("Slot { row: ") + ROWS[static_cast<size_t>(s.row)] + ", col: " + std::to_string(s.col) + " }";
}

void play_log(const clock::Clock& c, const std::string& text) { diag::play(c.label(), text); }

// The fighter's current figures, bonuses and worn items after its hit points.
std::string fighter_stats_text(const content::Content& c, const battle::Fighter& f) {
    using S = qm::data::Stat;
    const auto v = [&](S s) { return std::to_string(f.now[s]); };
    std::ostringstream out;
    out << " AB " << v(S::AttackBlow) << " AS " << v(S::AttackShot) << " DB " << v(S::DefenceBlow) << " DS "
        << v(S::DefenceShot) << " MP " << v(S::MagicPower) << " Ini " << v(S::Initiative) << " Mnvr " << v(S::Manevres)
        << " prot L/E/D " << v(S::ProtectLife) << "/" << v(S::ProtectElemental) << "/" << v(S::ProtectDeath)
        << " regen " << v(S::Regen) << " vamp " << v(S::Vampirizm) << " bonuses [";
    for (size_t i = 0; i < f.now.abilities.size(); ++i) out << (i ? ", " : "") << f.now.abilities[i];
    out << "] items [";
    bool first = true;
    for (const auto& cell : f.items) {
        if (!cell) continue;
        const auto* def = c.try_item(*cell);
        out << (first ? "" : ", ") << (def ? def->name : std::string());
        first = false;
    }
    out << "]";
    return out.str();
}

void forget_hero(world::World& w) {
    for (world::Army& a : w.armies) {
        if (a.uid == 0) a.mind.clean.clear();
        else a.mind.clean.erase(0);
    }
}

}  // namespace

int32_t Game::hero_building_defence() const {
    const std::optional<uint64_t> at = hero_building();
    if (!at) return 0;
    const world::Location& l = world.locations[*at];
    if (std::holds_alternative<world::PlayerOwner>(l.owner) || l.attitude > 0) return std::max(l.garrison_defence, 0);
    return 0;
}

battle::Battle Game::start_battle() {
    auto recorded = recording::actions::scope(*this, recording::actions::StartBattle{});
    finish_pause();
    const content::Content& c = *content;

    const std::vector<world::Troop>* troops = nullptr;
    const world::Army* army = nullptr;
    const world::Location* building = nullptr;
    battle_undo = BattleUndo{squad, world.armies, std::nullopt};
    if (foe) {
        if (const auto* g = std::get_if<GarrisonFoe>(&*foe)) {
            if (g->location >= world.locations.size()) diag::panic("the foe's location is in the world");
            building = &world.locations[g->location];
            troops = &building->garrison;
            battle_undo->garrison = std::pair{g->location, building->garrison};
        } else {
            const uint64_t i = std::get<ArmyFoe>(*foe).army;
            if (i >= world.armies.size()) diag::panic("the foe's army is in the world");
            army = &world.armies[i];
            troops = &army->troops;
        }
    }
    std::vector<formation::Slot> cells;
    for (const units::Unit& u : squad) cells.push_back(u.slot);
    formation_before_battle = cells;
    armies_snap();

    battle_troops.clear();
    std::vector<units::Unit> enemy;
    if (troops)
        for (size_t i = 0; i < troops->size(); ++i)
            if (!(*troops)[i].died_at) {
                battle_troops.push_back(i);
                enemy.push_back(troop_unit_stats(c, (*troops)[i]));
            }
    const int32_t exp_correction = army ? army->ai.exp_correction : 100;

    std::vector<std::pair<size_t, units::Unit>> mine;
    std::vector<formation::Slot> kept_out;
    for (size_t i = 0; i < squad.size(); ++i) {
        const units::Unit& u = squad[i];
        const bool fights = i == 0 ||
                            (u.hp > 0 && !(u.battle_disabled && allow_unit_benching) && (!u.unpaid || army != nullptr));
        if (fights) mine.emplace_back(i, u);
        else kept_out.push_back(u.slot);
    }
    ++battles;
    // Recording: the battle's patch globals come from the playback or are recorded.
    const uint32_t number = static_cast<uint32_t>(battles);
    const bool start_wanted = recording::hook::battle_patch(number);

    battle::Battle b = battle::Battle::create(content, mine, enemy, army != nullptr);
    b.battle_no = number;
    size_t k = 0;
    for (battle::Fighter& f : b.fighters) {
        if (f.team == battle::Team::Player && f.origin) f.name = squad_label(*f.origin);
        else if (f.team == battle::Team::Enemy && k < enemy.size()) f.name = unit_label(enemy[k++]);
    }
    // A garrison whose building has its strengths bare is rated by its unit types' own statistics.
    b.worth_by_level[static_cast<size_t>(battle::Team::Enemy)] = building && building->strengths_bare;
    b.benched_slots = kept_out;
    b.xp_correction = exp_correction;
    b.improved_ai = improved_ai ? 2 : 1;
    b.max_ai = max_ai;
    b.max_guard = max_guard;
    b.god = cheats.god;

    int32_t enemy_defence = 0;
    if (building) {
        enemy_defence = std::max(building->garrison_defence, 0);
    } else if (army) {
        const map::Cell at = army->tile(world.tiles());
        if (auto l = world.location_covering(at.first, at.second)) {
            const world::Location& loc = world.locations[*l];
            if (!std::holds_alternative<world::PlayerOwner>(loc.owner) && loc.attitude < 0)
                enemy_defence = std::max(loc.garrison_defence, 0);
        }
    }
    const int32_t player_defence = hero_building_defence();
    b.building_defence = {player_defence, enemy_defence};
    b.auto_arrange(static_cast<uint8_t>(battle::Team::Enemy));
    for (const battle::Fighter& f : b.fighters)
        if (f.team == battle::Team::Player && f.origin) b.start_slots.emplace_back(*f.origin, f.slot);

    if (start_wanted) {
        recording::battle_start::BattleStart start;
        start.ordinal = number;
        start.attacker = army != nullptr;
        for (const auto& [i, u] : mine) start.player.emplace_back(static_cast<uint32_t>(i), u);
        start.enemy = enemy;
        start.bench = kept_out;
        start.xp_correction = exp_correction;
        start.improved_ai = improved_ai;
        start.max_ai = max_ai;
        start.max_guard = max_guard;
        start.god = cheats.god;
        start.bare_enemy = building && building->strengths_bare;
        start.building_defence = {player_defence, enemy_defence};
        start.patch = battle::PATCH.slot();
        start.day = now() / 1440;
        start.formation_cols = c.formation.columns;
        recording::hook::hand_battle_start(start);
    }
    recording::hook::battle_built();

    std::string label = "?";
    if (army) {
        label = "army " + std::to_string(army->id) + " \u00ab" + army->name + "\u00bb (items [";
        for (size_t i = 0; i < army->items.size(); ++i) {
            const auto* def = c.try_item(army->items[i]);
            label += (i ? ", " : "") + (def ? std::string(def->name) : std::string());
        }
        label += "])";
    } else if (building) {
        label = "garrison of building " + std::to_string(building->id) + " \u00ab" + building->name + "\u00bb";
    }
    const char* ai_name = max_ai ? "max" : improved_ai ? "expert" : "easy";
    std::string text = "BATTLE starts against " + label + " at " + cell_text(tile()) + "; building defence player " +
                       std::to_string(player_defence) + " / enemy " + std::to_string(enemy_defence) + "; AI " + ai_name;
    for (const battle::Fighter& f : b.fighters)
        text += "\n  " + std::string(f.team == battle::Team::Player ? "Player" : "Enemy") + " " + slot_text(f.slot) +
                " " + f.name + " lv" + std::to_string(f.level) + " hp " + std::to_string(f.hp) + "/" +
                std::to_string(f.max_hp()) + fighter_stats_text(c, f);
    play_log(clock, text);
    return b;
}

void Game::battle_write_back(const battle::Battle& b) {
    const content::Content& c = *content;
    std::vector<world::Troop>* troops = nullptr;
    if (foe) {
        if (const auto* g = std::get_if<GarrisonFoe>(&*foe)) {
            if (g->location < world.locations.size()) troops = &world.locations[g->location].garrison;
        } else if (const uint64_t i = std::get<ArmyFoe>(*foe).army; i < world.armies.size()) {
            troops = &world.armies[i].troops;
        }
    }
    size_t k = 0;
    for (const battle::Fighter& f : b.fighters) {
        if (f.team == battle::Team::Player) {
            if (f.origin && *f.origin < squad.size()) squad[*f.origin].hp = std::max(f.hp, 0);
            continue;
        }
        const size_t enemy_index = k++;
        if (!troops || enemy_index >= battle_troops.size() || battle_troops[enemy_index] >= troops->size()) continue;
        world::Troop& t = (*troops)[battle_troops[enemy_index]];
        if (f.hp > 0) {
            const int32_t full = c.try_unit(t.unit) ? troop_unit_stats(c, t).max_hp(c) : f.max_hp();
            t.hurt = std::max(full - f.hp, 0);
        } else if (!t.died_at) {
            t.died_at = now();
            t.kept_death.reset();
        }
    }
}

BattleResult Game::resolve_battle(const battle::Battle& b) {
    battle_undo.reset();
    auto recorded = recording::actions::scope(*this, recording::actions::ResolveBattle{});
    const content::Content& c = *content;
    const battle::Outcome outcome = b.outcome();
    static constexpr const char* OUTCOMES[] = {"Ongoing", "Victory", "Defeat"};
    std::string log = "BATTLE log:\n  ";
    for (size_t i = 0; i < b.log.size(); ++i) log += (i ? "\n  " : "") + b.log[i];
    log += "\nBATTLE ends: " + std::string(OUTCOMES[static_cast<size_t>(outcome)]) + " after " +
           std::to_string(b.round) + " turns";
    play_log(clock, log);

    const map::Cell hero_cell = tile();
    const std::optional<Foe> fought = foe;
    std::optional<chronicle::FoeRef> foe_ref;
    if (fought) {
        if (const auto* g = std::get_if<GarrisonFoe>(&*fought)) {
            if (g->location >= world.locations.size()) diag::panic("the foe's location is in the world");
            foe_ref = chronicle::foe_ref::Garrison{world.locations[g->location].id};
        } else {
            const uint64_t i = std::get<ArmyFoe>(*fought).army;
            if (i >= world.armies.size()) diag::panic("the foe's army is in the world");
            foe_ref = chronicle::foe_ref::Army{world.armies[i].id};
        }
    }
    // What the battle changes for an attached story: armies beaten and
    // buildings won.
    struct StoryBefore {
        std::set<uint8_t> beaten;
        std::set<size_t> owned;
    };
    std::optional<StoryBefore> story_before;
    if (has_story()) {
        story_before.emplace();
        story_before->beaten = beaten_armies;
        for (size_t l = 0; l < world.locations.size(); ++l)
            if (std::holds_alternative<world::PlayerOwner>(world.locations[l].owner)) story_before->owned.insert(l);
    }
    step_base.reset();
    next_step_cost.reset();

    // Hit points and cells.
    const formation::Formation& form = c.formation;
    bool side_stands = false;
    // Members sitting the battle out keep the side standing.
    for (const battle::Fighter& f : b.fighters) side_stands |= f.team == battle::Team::Player && f.living();
    for (const battle::Fighter& f : b.benched) side_stands |= f.team == battle::Team::Player;
    std::vector<bool> fell(squad.size(), false), fought_here(squad.size(), false);
    std::vector<formation::Slot> taken;
    std::vector<bool> seated(squad.size(), false);
    for (const battle::Fighter& f : b.fighters) {
        if (f.team != battle::Team::Player || !f.origin || *f.origin >= squad.size()) continue;
        const size_t i = *f.origin;
        units::Unit& u = squad[i];
        fought_here[i] = true;
        int32_t hp = std::max(f.hp, 0);
        fell[i] = hp <= 0;
        if (hp <= 0 && side_stands && (i == 0 || experimental.undying_units)) hp = 1;
        u.hp = hp;
        if (f.hp > 0 && form.valid(f.slot) && std::find(taken.begin(), taken.end(), f.slot) == taken.end()) {
            u.slot = f.slot;
            taken.push_back(f.slot);
            seated[i] = true;
        }
    }
    const auto seat_rest = [&](std::vector<bool>& done) {
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < squad.size(); ++i) {
                if (done[i]) continue;
                const bool first = squad[i].hp > 0 && !fell[i];
                if ((pass == 0) != first) continue;
                done[i] = true;
                if (auto s = form.after_battle_slot(taken)) squad[i].slot = *s;
                taken.push_back(squad[i].slot);
            }
    };
    seat_rest(seated);
    if (std::optional<std::vector<formation::Slot>> before = std::exchange(formation_before_battle, std::nullopt)) {
        for (const auto& [i, cell] : b.start_slots)
            if (i < before->size()) (*before)[i] = cell;
        if (keep_formation && before->size() == squad.size()) {
            taken.clear();
            std::vector<bool> done(squad.size(), false);
            for (size_t i = 0; i < squad.size(); ++i) {
                const formation::Slot s = (*before)[i];
                if (form.valid(s) && std::find(taken.begin(), taken.end(), s) == taken.end()) {
                    squad[i].slot = s;
                    taken.push_back(s);
                    done[i] = true;
                }
            }
            seat_rest(done);
        }
    }
    for (units::Unit& u : squad) {
        const int32_t old_max = u.max_hp(c);
        u.potions.clear();
        u.potions_drunk = 0;
        u.follow_max(c, old_max);
    }

    BattleResult result;
    for (const auto& [fighter, amount] : b.player_xp()) {
        if (fighter >= b.fighters.size() || !b.fighters[fighter].origin) continue;
        const size_t i = *b.fighters[fighter].origin;
        if (i >= squad.size()) continue;
        if (squad[i].gain_xp(c, amount) > 0) result.level_ups.emplace_back(i, squad[i].level);
    }
    for (units::Unit& u : squad)
        if (u.hp < 1) u.spells = {};
    for (size_t i = 1; i < squad.size(); ++i) {
        units::Unit& u = squad[i];
        if (u.hp < 1 && !u.died_at) {
            u.hp = 0;
            u.died_at = now();
            u.unpaid = false;
            ++result.fallen;
        }
    }
    for (size_t i = 1; i < squad.size(); ++i) auto_promote_unit(i);

    foe.reset();
    if (fought)
        if (const auto* g = std::get_if<GarrisonFoe>(&*fought)) world.locations[g->location].strengths_bare = false;
    forget_hero(world);
    hero_strength_bd = own_building_defence();
    if (fought)
        if (const auto* a = std::get_if<ArmyFoe>(&*fought)) {
            const uint32_t uid = world.armies[a->army].uid;
            for (world::Army& other : world.armies) {
                if (other.uid == uid) other.mind.clean.clear();
                else other.mind.clean.erase(uid);
            }
        }

    std::vector<uint32_t> loot;
    std::optional<uint64_t> captured;
    const auto take_loot = [&](std::vector<world::Troop>& list) {
        for (world::Troop& t : list)
            for (auto& cell : t.worn)
                if (cell) loot.push_back(*std::exchange(cell, std::nullopt));
    };
    if (b.fighters.empty() || outcome == battle::Outcome::Defeat) {
        result.outcome = Lost{};
    } else if (outcome == battle::Outcome::Ongoing) {
        if (fought)
            if (const auto* a = std::get_if<ArmyFoe>(&*fought))
                world.armies[a->army].ignore_until = clock.minutes + 120.0;
        result.outcome = Unfinished{result.fallen};
    } else if (!fought) {
        result.outcome = WonNothing{};
    } else if (const auto* g = std::get_if<GarrisonFoe>(&*fought)) {
        world::Location& l = world.locations[g->location];
        result.foe = FoeBuilding{l.owner_name, l.kind == world::LocationKind::Ruins};
        l.cleared = true;
        take_loot(l.garrison);
        loot.insert(loot.end(), l.treasure.begin(), l.treasure.end());
        l.garrison.clear();
        const int64_t gained = int64_t{l.treasure_gold} + l.tribute_gold + std::max(l.gold_income, 0);
        result.gold = saturate(gained);
        gold = add_saturated(gold, gained);
        const uint32_t rolls = l.loot_rolls;
        l.treasure_gold = 0;
        l.tribute_gold = 0;
        l.loot_rolls = 0;
        l.treasure.clear();
        for (uint32_t i = 0; i < rolls; ++i)
            if (auto item = roll_item(content::Source::Loot)) loot.push_back(*item);
        if (world.locations[g->location].kind != world::LocationKind::Camp) {
            capture(g->location, false);
            captured = g->location;
        }
    } else {
        const size_t ai = std::get<ArmyFoe>(*fought).army;
        world::Army& a = world.armies[ai];
        result.foe = FoeArmy{std::string(a.shown_name())};
        const int32_t share = std::max(a.gold, 0) / std::max(c.options.victory_gold_div, 1);
        a.gold -= share;
        int64_t bonus = 0;
        if (!a.ai.no_money && a.ai.style != ai::Style::Peasant) {
            if (a.ai.enabled) {
                bonus = a.mind.wage_bill;
            } else {
                for (const world::Troop& t : a.troops)
                    if (c.try_unit(t.unit)) bonus += c.wage_for(t.unit, t.kind);
            }
        }
        take_loot(a.troops);
        loot.insert(loot.end(), a.items.begin(), a.items.end());
        a.items.clear();
        const uint8_t id = a.id;
        const std::optional<uint32_t> home = a.home;
        army_beaten(ai, false);
        result.gold = add_saturated(share, bonus);
        gold = add_saturated(gold, int64_t{share} + bonus);
        if (id == 0 && rng.random(100) <= 29)
            if (auto item = roll_item(content::Source::Loot)) loot.push_back(*item);
        if (home && *home < world.locations.size()) {
            const world::Location& h = world.locations[*home];
            if ((h.kind == world::LocationKind::Castle || h.kind == world::LocationKind::Fort) &&
                !std::holds_alternative<world::PlayerOwner>(h.owner) && h.garrison.empty()) {
                capture(*home, false);
                captured = *home;
            }
        }
    }
    if (std::holds_alternative<FoeBuilding>(result.foe) || std::holds_alternative<FoeArmy>(result.foe)) {
        result.items = take_items(loot);
        result.outcome = captured ? BattleOutcome{WonCaptured{*captured}} : BattleOutcome{WonNothing{}};
    }

    const bool won = std::holds_alternative<WonNothing>(result.outcome) ||
                     std::holds_alternative<WonCaptured>(result.outcome);
    if (won) {
        // The surrendered troops' worth becomes the player's mana.
        result.mana = saturate(int64_t{b.enemy_surrender_sum});
        mana = add_saturated(mana, int64_t{b.enemy_surrender_sum});
    }
    uint32_t own_losses = 0, foe_losses = 0;
    for (const battle::Fighter& f : b.fighters) (f.team == battle::Team::Player ? own_losses : foe_losses) += f.hp < 1;
    chronicle.record(now(),
                     chronicle::Battle{{hero_cell.first, hero_cell.second}, foe_ref, won, own_losses, foe_losses});
    if (captured) chronicle.record(now(), chronicle::Captured{world.locations[*captured].id});
    for (const auto& [i, level] : result.level_ups)
        if (i == 0) chronicle.record(now(), chronicle::LevelUp{level});
    for (uint32_t item : result.items) chronicle.record(now(), chronicle::ArtefactFound{item});

    std::vector<Event> scripted = run_script();
    pending.insert(pending.end(), scripted.begin(), scripted.end());
    if (story_before) {
        for (uint8_t id : beaten_armies)
            if (!story_before->beaten.count(id)) {
                std::vector<Event> story = story_events("army_defeated", id);
                pending.insert(pending.end(), story.begin(), story.end());
            }
        for (size_t l = 0; l < world.locations.size(); ++l)
            if (std::holds_alternative<world::PlayerOwner>(world.locations[l].owner) && !story_before->owned.count(l)) {
                std::vector<Event> story = story_events("building_captured", world.locations[l].id);
                pending.insert(pending.end(), story.begin(), story.end());
            }
    }
    return result;
}

bool Game::can_retreat() const {
    if (!foe || !back_to) return false;
    if (const auto* g = std::get_if<GarrisonFoe>(&*foe)) {
        if (g->location >= world.locations.size()) return false;
    } else if (std::get<ArmyFoe>(*foe).army >= world.armies.size()) {
        return false;
    }
    if (const std::optional<uint64_t> at = hero_building()) {
        const world::Location& l = world.locations[*at];
        if ((std::holds_alternative<world::PlayerOwner>(l.owner) || l.attitude > 0) && l.garrison_defence != 0)
            return false;
    }
    return true;
}

bool Game::retreat_battle() {
    auto recorded = recording::actions::scope(*this, recording::actions::RetreatBattle{});
    if (!can_retreat()) return false;
    const std::optional<CellPair> back = std::exchange(back_to, std::nullopt);
    // After a load the battle may not have started yet: there is nothing to put back.
    if (foe && back && battle_undo) {
        squad = battle_undo->squad;
        world.armies = battle_undo->armies;
        if (battle_undo->garrison && battle_undo->garrison->first < world.locations.size())
            world.locations[battle_undo->garrison->first].garrison = battle_undo->garrison->second;
    }
    battle_undo.reset();
    const std::optional<Foe> fled = std::exchange(foe, std::nullopt);
    battle_troops.clear();
    formation_before_battle.reset();
    if (fled)
        if (const auto* a = std::get_if<ArmyFoe>(&*fled); a && a->army < world.armies.size())
            world.armies[a->army].ignore_until = clock.minutes + 120.0;
    path.clear();
    goal.reset();
    talk_to.reset();
    const map::Cell here = tile();
    if (back && map::Cell{(*back)[0], (*back)[1]} != here &&
        step_contact((*back)[0], (*back)[1]).kind == ContactKind::Nothing) {
        const map::Point centre = world.tiles().center((*back)[0], (*back)[1]);
        pos = {centre.first, centre.second};
        move_to_cell(here.first, here.second, (*back)[0], (*back)[1]);
        bridge_stood_on.reset();
        if (auto l = world.location_covering((*back)[0], (*back)[1]);
            l && world::is_bridge(world.locations.at(*l).kind) && click_buildings[1] != uint64_t{*l})
            bridge_stood_on = *l;
        look_around();
    }
    play_log(clock, "BATTLE retreat: the hero stands at " + cell_text(tile()));
    return true;
}

void Game::reseat_all() {
    const formation::Formation& form = content->formation;
    // A stationed unit's cell is its unit's.
    struct Seat {
        formation::Slot& slot;
    };
    form.reseat(squad);
    for (world::Location& l : world.locations) {
        std::vector<Seat> stationed;
        for (world::Stationed& s : l.stationed) stationed.push_back({s.unit.slot});
        form.reseat(stationed);
        form.reseat(l.garrison);
    }
    form.reseat(world.gang);
    for (world::Army& a : world.armies) form.reseat(a.troops);
    for (world::Army& a : world.inactive) form.reseat(a.troops);
    for (ai::Respawn& r : world.respawns) form.reseat(r.army.troops);
}

}  // namespace rules::playthrough
