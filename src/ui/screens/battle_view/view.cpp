// The view's construction, its state key and log line, the replay's hand
// back, and the checks of recorded actions where they enter.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "game/rules/custom/setup.hpp"
#include "game/rules/custom_code/code.hpp"
#include "game/rules/playthrough/game.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"

namespace ui::battle_view {

using rules::battle::Outcome;
using rules::battle::Team;
namespace act = rules::recording::actions::battle_act;

bool env_hit_shake(const char* value) {
    if (!value) return false;
    std::string_view v(value);
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
    while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
    return v == "1";
}

constinit local::Local<bool> ENV_HIT_SHAKE{[] { return env_hit_shake(std::getenv("MORVEK_HIT_SHAKE")); }};

bool shake_on() { return HIT_SHAKE.slot() || ENV_HIT_SHAKE.slot(); }

StateKey state_key(const Battle& b) {
    return {b.active_fighter(), b.log.size(), static_cast<uint32_t>(std::max(b.actions_left(), 0)), b.round};
}

DisplayCell display_cell(const rules::formation::Formation& f, rules::formation::Slot s) {
    const auto [line, col] = f.display(s.row, s.col);
    return {line, col};
}

BattleView BattleView::create(Battle battle) {
    battle.begin();
    return unbegun(std::move(battle));
}

BattleView BattleView::unbegun(Battle battle) {
    BattleView v;
    v.start_key = state_key(battle);
    const uint8_t mark = battle.max_ai ? 2 : battle.improved_ai == 2 ? 1 : 0;
    v.code = rules::custom_code::encode(rules::custom::from_battle(battle), *battle.content, mark);
    v.battle = std::move(battle);
    v.speed = SPEED.slot();
    return v;
}

BattleView BattleView::custom(Battle battle, std::array<bool, 2> sides) {
    battle.begin();
    BattleView v = unbegun(std::move(battle));
    v.automatic = sides;
    v.is_custom = true;
    return v;
}

BattleView BattleView::replay(Battle battle, std::vector<RecordedAct> actions) {
    BattleView v = unbegun(std::move(battle));
    std::vector<RecordedAct> kept = checked(v.battle, std::move(actions));
    v.replay_queue = std::deque<RecordedAct>(kept.begin(), kept.end());
    v.watch = true;
    return v;
}

std::vector<RecordedAct> checked(const Battle& b, std::vector<RecordedAct> actions) {
    const size_t n = b.fighters.size();
    auto cell_ok = [&](rules::formation::Slot s) { return b.formation.contains(s); };
    std::erase_if(actions, [&](const RecordedAct& a) {
        if (const auto* w = std::get_if<act::ActWith>(&a)) return w->with > 6 || w->option >= n;
        if (const auto* x = std::get_if<act::Act>(&a)) return x->option >= n;
        if (const auto* m = std::get_if<act::MoveActive>(&a)) return !cell_ok(m->to);
        if (const auto* c = std::get_if<act::MoveCard>(&a)) return !cell_ok(c->from) || !cell_ok(c->to);
        if (const auto* s = std::get_if<act::SitOut>(&a)) return s->member >= n;
        return false;
    });
    return actions;
}

std::vector<RecordedAct> acts_from_bytes(const uint8_t* data, size_t size) {
    using rules::formation::Row;
    using rules::formation::Slot;
    std::vector<RecordedAct> out;
    for (size_t at = 0; at + 8 <= size; at += 8) {
        const uint8_t* r = data + at;
        const uint8_t kind = r[0], a = r[1], b = r[2], c = r[3];
        const uint32_t value = uint32_t(r[4]) | uint32_t(r[5]) << 8 | uint32_t(r[6]) << 16 | uint32_t(r[7]) << 24;
        auto slot = [](uint8_t row, uint8_t col) -> std::optional<Slot> {
            if (row > 2) return std::nullopt;
            return Slot{Row(row), col};
        };
        switch (kind) {
            case 1:
                if (auto from = slot(a, b), to = slot(c, uint8_t(value)); from && to)
                    out.push_back(act::MoveCard{*from, *to});
                break;
            case 2:
                if (auto to = slot(a, b)) out.push_back(act::MoveActive{*to});
                break;
            case 3: out.push_back(act::Pass{}); break;
            case 4: out.push_back(act::Act{value}); break;
            case 11: out.push_back(act::ActWith{value, a}); break;
            case 5: out.push_back(act::AutoStep{}); break;
            case 6: out.push_back(act::HeroAutoStep{}); break;
            case 7: out.push_back(act::HeroAutoPlayToEnd{}); break;
            case 8: out.push_back(act::MaxPlayToEnd{}); break;
            case 9: out.push_back(act::ForceEnd{(a & 1) != 0}); break;
            case 10: out.push_back(act::OwnCell{}); break;
            case 12: out.push_back(act::Begin{}); break;
            case 13: out.push_back(act::SitOut{value, (a & 1) != 0}); break;
            default: break;
        }
    }
    return out;
}

void BattleView::retitle(std::shared_ptr<const rules::content::Content> content) {
    if (content) battle.retitle(std::move(content));
}

std::pair<Battle, std::vector<RecordedAct>> BattleView::take_replay() && {
    std::vector<RecordedAct> left;
    if (replay_queue) left.assign(replay_queue->begin(), replay_queue->end());
    stop_thinkers();
    return {std::move(battle), std::move(left)};
}

Outcome BattleView::outcome() const {
    const Outcome o = battle.outcome();
    // A side 0 that gave up lost, whatever the rules' tally says.
    if (o == Outcome::Victory && battle.end == rules::battle::EndReason::Surrender) return Outcome::Defeat;
    return o;
}

bool BattleView::ai_side(size_t f) const {
    if (f >= battle.fighters.size()) return false;
    return watch || automatic[static_cast<uint8_t>(battle.fighters[f].team)];
}

bool BattleView::players_turn() const {
    const auto a = battle.active_fighter();
    return a && !fx && !ai_side(*a);
}

bool BattleView::at_start() const { return !fx && state_key(battle) == start_key && !decided(); }

std::string BattleView::state_line() const {
    std::string s = "round " + std::to_string(battle.round) + ", ";
    for (const Team t : {Team::Player, Team::Enemy}) {
        size_t alive = 0;
        int64_t hp = 0;
        for (const Fighter& f : battle.fighters)
            if (f.team == t && f.living()) ++alive, hp += std::max(f.hp, 0);
        s += t == Team::Player ? "Player " : "Enemy ";
        s += std::to_string(alive) + " alive, " + std::to_string(hp) + " hp, ";
    }
    const Outcome o = outcome();
    s += o == Outcome::Ongoing ? "Ongoing" : o == Outcome::Victory ? "Victory" : "Defeat";
    return s;
}

std::string battle_title(const rules::playthrough::Game& game) {
    std::string enemy;
    if (game.foe) {
        if (const auto* a = std::get_if<rules::playthrough::ArmyFoe>(&*game.foe)) {
            if (a->army < game.world.armies.size()) {
                const auto& army = game.world.armies[a->army];
                const std::string_view shown = army.shown_name();
                const bool blank = std::all_of(shown.begin(), shown.end(),
                                               [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
                enemy = blank ? army.name : std::string(shown);
            }
        } else if (const auto* g = std::get_if<rules::playthrough::GarrisonFoe>(&*game.foe)) {
            if (g->location < game.world.locations.size()) enemy = game.world.locations[g->location].name;
        }
    }
    auto trimmed = [](std::string s) {
        const auto b = s.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) return std::string();
        return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
    };
    enemy = trimmed(enemy);
    if (enemy.empty()) enemy = std::string(i18n::tr("the enemy"));
    const std::string hero = game.hero_name();
    if (i18n::lang() == i18n::Lang::Russian)
        if (const auto t = game_texts::ui_text("Battle", "Title")) {
            // One pass, so a name holding a placeholder stays as it is.
            std::string out;
            std::string_view rest = *t;
            while (!rest.empty()) {
                if (rest.starts_with("#HERONAME")) out += hero, rest.remove_prefix(9);
                else if (rest.starts_with("#ARMYNAME")) out += enemy, rest.remove_prefix(9);
                else out += rest.front(), rest.remove_prefix(1);
            }
            return out;
        }
    return i18n::fill(i18n::tr("Battle: the army of hero {hero} against {enemy}!"), {{"hero", hero}, {"enemy", enemy}});
}

int32_t levels_gained(const rules::content::Content& c, uint32_t unit, int32_t level, int64_t xp_now, int64_t earned) {
    int64_t xp = xp_now + earned;
    int32_t lv = level;
    // The content's level count bounds the walk too.
    for (int guard = 0; guard < 200; ++guard) {
        const int32_t step = c.xp_to_next(unit, lv);
        if (step <= 0 || xp < step) break;
        xp -= step;
        ++lv;
    }
    return lv - level;
}

}  // namespace ui::battle_view
