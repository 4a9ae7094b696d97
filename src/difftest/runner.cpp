#include "difftest/runner.hpp"

#include <algorithm>
#include <cmath>

#include "difftest/lines.hpp"
#include "difftest/translated_file.hpp"
#include "qm/install/install.hpp"
#include "qm/qmm/scenario.hpp"
#include "rules/content/content.hpp"
#include "rules/content/from_qm.hpp"
#include "rules/save/codec.hpp"

namespace difftest {

namespace {

using rules::game::Game;
namespace game = rules::game;
namespace battle = rules::battle;

constexpr const char* TRACKS[] = {"BkgMap1", "BkgMap2", "BkgMap3", "BkgAuthors", "BkgMap4", "BkgMap5", "BkgMap6", "BkgMap7"};
constexpr uint32_t MAX_CYCLES = 200000;
constexpr uint32_t MAX_BATTLE_STEPS = 20000;

std::string cell(int32_t x, int32_t y) { return std::to_string(x) + "," + std::to_string(y); }
std::string cell_note(int32_t x, int32_t y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

std::string strip_suffixes(std::string_view s) {
    for (std::string_view suffix : {".QMm", ".qmm"})
        while (s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix) s.remove_suffix(suffix.size());
    return std::string(s);
}

rules::map::Cell hero_cell(const Game& g) { return g.world.tiles().tile_at(g.pos[0], g.pos[1]); }

bool on_field(const battle::Fighter& f) { return f.hp > 0 || f.standing; }

}  // namespace

Runner::Runner(std::shared_ptr<const qm::install::QmInstall> install) : install_(std::move(install)) {}
Runner::~Runner() = default;
Runner::Runner(Runner&&) noexcept = default;
Runner& Runner::operator=(Runner&&) noexcept = default;

std::optional<std::string> Runner::apply(const Action& action) {
    if (const auto* n = std::get_if<act::NewGame>(&action)) return new_game(*n);
    if (!game_) return std::string("no game: the list must start with new_game");
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, act::ClickMap>) click(a.x, a.y);
            else if constexpr (std::is_same_v<A, act::Wait>) wait(a.hours);
            else if constexpr (std::is_same_v<A, act::Key>) {
                if (a.key == "Esc" || a.key == "Escape") close_building();
                else if (a.key == "Enter" || a.key == "Return" || a.key == "space" || a.key == "Space") ok();
                else if (a.key == "1") wait(1);
                else if (a.key == "4") wait(4);
                else note("key " + a.key + ": not applied");
            } else if constexpr (std::is_same_v<A, act::Answer>) answer(a.yes);
            else if constexpr (std::is_same_v<A, act::Ok>) ok();
            else if constexpr (std::is_same_v<A, act::BattleAuto>) battle_auto();
            else if constexpr (std::is_same_v<A, act::BattleAct>) battle_act(a);
            else if constexpr (std::is_same_v<A, act::BattlePass>) battle_pass();
            else if constexpr (std::is_same_v<A, act::Snapshot>) {
            } else if constexpr (std::is_same_v<A, act::Buy>) buy(a.slot);
            else if constexpr (std::is_same_v<A, act::Sell>) sell(a.slot);
            else if constexpr (std::is_same_v<A, act::Hire>) hire(a.slot);
            else if constexpr (std::is_same_v<A, act::Heal>) heal(a.unit, false);
            else if constexpr (std::is_same_v<A, act::Resurrect>) heal(a.unit, true);
            else if constexpr (std::is_same_v<A, act::Learn>) learn(a.slot);
            else if constexpr (std::is_same_v<A, act::Take>) take(a.slot);
            else if constexpr (std::is_same_v<A, act::Cast>) cast(a.slot, a.army);
            else if constexpr (std::is_same_v<A, act::Equip>) equip(a.slot, a.unit);
            else static_assert(std::is_same_v<A, act::NewGame>);
        },
        action);
    settle();
    return std::nullopt;
}
std::optional<std::string> Runner::new_game(const act::NewGame& a) {
    if (a.hero < 1 || a.hero > 3) return "hero " + std::to_string(a.hero) + ": 1, 2 or 3";
    const std::string name = strip_suffixes(trim(a.map));
    std::optional<Game> g;
    std::unique_ptr<qm::qmm::Scenario> scenario;
    std::string map_name;
    if (name == "demo") {
        auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
        g = Game::create(content, static_cast<uint8_t>(a.hero - 1));
        map_name = "demo";
    } else {
        if (!install_) return "map " + a.map + ": no install, only the demo";
        const qm::install::MapEntry* found = nullptr;
        for (const auto& m : install_->maps)
            if (m.name == name) found = &m;
        if (!found) {
            size_t count = 0;
            for (const auto& m : install_->maps)
                if (m.name.rfind(name, 0) == 0 && !is_translated_file(m.name)) {
                    found = &m;
                    ++count;
                }
            if (count != 1) return "map " + a.map + ": not in the install (or not one map)";
        }
        auto s = qm::qmm::Scenario::load(found->path);
        if (!s) return "map " + a.map + ": " + s.error().text();
        if (!content_)
            content_ = std::make_shared<const rules::content::Content>(rules::content::Content::from_qm(*install_));
        scenario = std::make_unique<qm::qmm::Scenario>(std::move(*s));
        if (a.carry) note("new_game " + a.map + ": the carry is not applied by this runner yet");
        g = Game::from_scenario(content_, *scenario, static_cast<uint8_t>(a.hero - 1));
        auto ref = rules::save::of_map(found->path, found->name);
        if (!ref) return "map " + a.map + ": " + ref.error().text;
        g->set_map(ref->first, ref->second);
        map_name = found->name + ".QMm";
    }
    g->set_hero_name("");
    av_.push(AvKind::Sound, "MainMenuSelect-1");
    av_.push(AvKind::Sound, "MainMenuPress");
    av_.push(AvKind::Sound, "InterfaceButtonDown");
    if (a.hero >= 2) {
        av_.push(AvKind::Sound, "MainMenuPress");
        av_.push(AvKind::Sound, "InterfaceButtonDown");
    }
    const rules::map::Cell at = hero_cell(*g);
    av_.push(AvKind::Visual, "reveal", cell(at.first, at.second));

    game_ = std::move(g);
    scenario_ = std::move(scenario);
    map_ = map_name;
    screen_ = Screen::Map;
    battle_.reset();
    windows_.clear();
    was_in_building_ = music_due_ = gold_chime_ = selling_ = false;
    music_ = 1;
    tab_ = 8;
    settle();
    return std::nullopt;
}

void Runner::chime() {
    const int32_t n = game_->event_chord();
    av_.push(AvKind::Sound, "Global-Event-" + std::to_string(n + 1));
}

void Runner::handle(std::vector<game::Event> events) {
    for (const game::Event& e : events) {
        if (const auto* arrived = std::get_if<game::Arrived>(&e)) {
            if (game_->foe || arrived->index >= game_->world.locations.size()) continue;
            if (game_->village_offer() && game_->location == arrived->index) {
                windows_.push_back(Window{0, 0, true, true, false, true});
                continue;
            }
            const auto& l = game_->world.locations[arrived->index];
            if (l.kind == rules::world::LocationKind::Shipyard && game_->ship) continue;
            battle_.reset();
            screen_ = Screen::Building;
        } else if (std::holds_alternative<game::DayReport>(e)) {
            windows_.push_back(Window{0, 0, true, false, false, false});
        } else if (const auto* s = std::get_if<game::ScriptEvent>(&e)) {
            if (const auto* f = std::get_if<rules::events::Fired>(&s->outcome); f && f->message)
                windows_.push_back(Window{1, f->event, true, false, false, false});
            else if (const auto* q = std::get_if<rules::events::Question>(&s->outcome))
                windows_.push_back(Window{1, q->event, true, true, false, false});
        } else if (std::holds_alternative<game::TributeEvent>(e)) {
            gold_chime_ = true;
        } else if (const auto* c = std::get_if<game::SpellCast>(&e)) {
            if (!std::holds_alternative<rules::magic::Done>(c->outcome)) continue;
            av_.push(AvKind::Visual, "world_spell");
            av_.push(AvKind::Sound, std::holds_alternative<rules::magic::Army>(c->target) ? "Spell-Evil" : "Spell-Good");
        }
    }
}

bool Runner::map_takes_input() const { return windows_.empty() && screen_ == Screen::Map && !game_->foe; }

void Runner::close_dialog() {
    av_.push(AvKind::Sound, "InterfaceButtonDown");
    const Window w = windows_.front();
    windows_.pop_front();
    if (!w.offer) {
        game_->mana = std::max(game_->mana + game_->offer_mana_due, 0);
        game_->offer_mana_due = 0;
    }
    if (music_due_) {
        music_ = game_->music_rotate(music_).first;
        if (music_ < std::size(TRACKS)) av_.push(AvKind::Music, TRACKS[music_]);
        music_due_ = false;
    }
    if (w.kind == 1 && !w.question) handle(game_->event_window_closed());
}

void Runner::ok() {
    if (!windows_.empty()) {
        if (windows_.front().question) return note("ok: a question is shown (answer it)");
        close_dialog();
        if (windows_.empty()) handle(game_->enter_waiting_building());
        return;
    }
    if (screen_ == Screen::Building) return close_building();
    note("ok: nothing to close");
}

void Runner::answer(bool yes) {
    if (windows_.empty() || !windows_.front().question) return note("answer: no question shown");
    const Window w = windows_.front();
    close_dialog();
    if (w.offer) {
        if (yes) {
            game_->accept_offer();
        } else {
            game_->decline_offer();
            battle_.reset();
            screen_ = Screen::Building;
        }
    } else {
        handle(game_->answer_question(yes));
    }
    if (windows_.empty()) handle(game_->enter_waiting_building());
}

void Runner::close_building() {
    if (screen_ != Screen::Building || !windows_.empty()) return;
    if (game_->location && *game_->location < game_->world.locations.size()) {
        const auto kind = game_->world.locations[*game_->location].kind;
        if (kind == rules::world::LocationKind::Village || kind == rules::world::LocationKind::Shipyard) {
            av_.push(AvKind::Sound, "InterfaceButtonDown");
            if (std::exchange(gold_chime_, false)) av_.push(AvKind::Sound, "Item-Gold");
        }
    }
    screen_ = Screen::Map;
    was_in_building_ = false;
    tab_ = 8;
    if (game_->scan_on_close) handle(game_->run_script());
}

void Runner::click(int32_t x, int32_t y) {
    close_building();
    const std::string what = "click_map " + cell_note(x, y);
    if (!windows_.empty() || screen_ != Screen::Map) return note(what + ": the map takes no input now");
    if (game_->location && *game_->location < game_->world.locations.size() &&
        game_->world.location_covering(x, y) == game_->location) {
        using K = rules::world::LocationKind;
        const rules::world::Location& l = game_->world.locations[*game_->location];
        const bool held = l.kind == K::Castle || l.kind == K::Fort || l.kind == K::Ruins || l.kind == K::Camp;
        // A guard that still stands fights when its own place is clicked.
        if (held && !l.cleared && !l.garrison.empty() && (l.kind == K::Ruins || l.attitude < 1)) {
            game_->foe = game::GarrisonFoe{*game_->location};
            return;
        }
        if ((l.kind == K::Camp && l.cleared) || (l.kind == K::Shipyard && game_->ship)) return;
        if (!game_->tabs_here().empty()) screen_ = Screen::Building;
        return;
    }
    const rules::map::Cell at = hero_cell(*game_);
    if (game_->can_target(x, y) && !(at.first == x && at.second == y)) {
        if (game_->set_destination(x, y)) av_.push(AvKind::Visual, "walk", cell(x, y));
        else note(what + ": no way there");
        return;
    }
    note(what + ": not a target");
}

void Runner::wait(uint32_t hours) {
    close_building();
    if (!map_takes_input()) return note("wait " + std::to_string(hours) + ": the map takes no input now");
    av_.push(AvKind::Sound, "InterfaceButtonDown");
    game_->begin_wait(hours);
    av_.push(AvKind::Visual, "wait", std::to_string(hours));
}

void Runner::settle() {
    for (uint32_t cycle = 0;; ++cycle) {
        if (!game_ || screen_ == Screen::Ended) return;
        if (cycle >= MAX_CYCLES) return note("a walk or wait did not end");
        bool moved = false;
        std::vector<game::Event> events = game_->drain_events();
        if (events.empty() && windows_.empty() && screen_ == Screen::Map && !game_->foe &&
            (!game_->path.empty() || game_->wait_ticks > 0 || game_->endless_wait)) {
            events = game_->tick_within([] { return true; }, 0.15f);
            moved = true;
        }
        moved = moved || !events.empty();
        handle(std::move(events));

        if (screen_ == Screen::Building && !was_in_building_) {
            const rules::world::Location* l = game_->service_location();
            if (l && (l->kind == rules::world::LocationKind::Village || l->kind == rules::world::LocationKind::Shipyard))
                chime();
            else
                av_.push(AvKind::Sound, "InterfaceCastSpell");
            const auto first = rules::town::first_of(game_->tabs_here());
            tab_ = first ? static_cast<uint8_t>(*first) : 8;
            selling_ = false;
        } else if (screen_ != Screen::Building && was_in_building_) {
            tab_ = 8;
        }
        was_in_building_ = screen_ == Screen::Building;
        if (!windows_.empty() && !windows_.front().announced) {
            windows_.front().announced = true;
            if (windows_.front().chime) chime();
            else av_.push(AvKind::Sound, "InterfacePanelDown");
        }
        game_->armies_snap();

        if (!windows_.empty()) {
            if (!moved) return;
            continue;
        }
        const bool fallen = std::none_of(game_->squad.begin(), game_->squad.end(), [](const auto& u) { return u.hp > 0; });
        if (fallen) {
            battle_.reset();
            screen_ = Screen::Ended;
            return;
        }
        if (game_->foe && (screen_ == Screen::Map || screen_ == Screen::Building)) {
            start_battle();
            continue;
        }
        if (!moved) return;
    }
}

// Battles.

void Runner::start_battle() {
    av_.push(AvKind::Sound, "Global-Battle");
    av_.push(AvKind::Music, std::holds_alternative<game::GarrisonFoe>(*game_->foe) ? "BkgBattle1" : "BkgBattle2");
    battle_ = game_->start_battle();
    battle_->begin();
    screen_ = Screen::Battle;
    was_in_building_ = false;
    enemy_turns();
}

void Runner::enemy_turns() {
    for (uint32_t steps = 0; battle_ && steps < MAX_BATTLE_STEPS; ++steps) {
        if (battle_->outcome() != battle::Outcome::Ongoing) return end_battle();
        const auto active = battle_->active_fighter();
        if (!active || battle_->fighters[*active].team == battle::Team::Player) return;
        if (!battle_->ai_step()) battle_->pass();
    }
    if (battle_) note("the battle does not end");
}

void Runner::battle_auto() {
    if (screen_ != Screen::Battle || !battle_) return note("battle_auto: no battle on screen");
    for (uint32_t steps = 0; battle_ && steps < MAX_BATTLE_STEPS; ++steps) {
        if (battle_->outcome() != battle::Outcome::Ongoing) return end_battle();
        if (!battle_->active_fighter() || !battle_->ai_step()) battle_->pass();
    }
    if (battle_) note("battle_auto: the battle does not end");
}

void Runner::battle_act(const act::BattleAct& a) {
    const std::string place = std::to_string(a.side) + ":" + std::to_string(a.row) + ":" + std::to_string(a.col);
    if (screen_ != Screen::Battle || !battle_) return note("battle_act " + place + ": no battle on screen");
    if (a.side < 1 || a.side > 2 || a.row < 1 || a.row > 3 || a.col < 1 || a.col > 6)
        return note("battle_act " + place + ": no such place");
    const auto target = battle_->at(a.side == 1 ? battle::Team::Player : battle::Team::Enemy,
                                    static_cast<rules::formation::Row>(a.row - 1), static_cast<uint8_t>(a.col - 1));
    if (!target) return note("battle_act " + place + ": nobody there");
    if (!battle_->act(*target)) return note("battle_act " + place + ": not an option");
    av_.push(AvKind::Visual, "act", place);
    enemy_turns();
}

void Runner::battle_pass() {
    if (screen_ != Screen::Battle || !battle_) return note("battle_pass: no battle on screen");
    battle_->pass();
    enemy_turns();
}

void Runner::end_battle() {
    game_->battle_write_back(*battle_);
    const game::BattleResult r = game_->resolve_battle(*battle_);
    battle_.reset();
    if (std::holds_alternative<game::Lost>(r.outcome)) {
        screen_ = Screen::Ended;
        return;
    }
    screen_ = Screen::Map;
    windows_.push_back(Window{0, 0, true, false, false, false});
    music_due_ = true;
}

// Trace records.

int32_t troop_hp(const rules::content::Content& c, const rules::world::Troop& t) {
    return t.died_at ? 0 : std::max(game::troop_unit_stats(c, t).hp, 0);
}

std::vector<ArmyState> army_states(const Game& g, const qm::qmm::Scenario* map) {
    const auto state_of = [&](const rules::world::Army& a, bool active, bool alive) {
        const rules::map::Cell at = a.tile(g.world.tiles());
        ArmyState st{a.id, at.first, at.second, active, alive, a.gold, std::vector<ArmyUnit>{}};
        for (const auto& t : a.troops)
            st.units->push_back(ArmyUnit{static_cast<int32_t>(t.unit), t.level - 1, troop_hp(*g.content, t)});
        return st;
    };
    std::vector<ArmyState> out;
    if (!map) {
        for (const auto& a : g.world.armies) out.push_back(state_of(a, true, true));
        return out;
    }
    // The map's armies in its order, wherever the world keeps each now.
    const auto& on = g.world.armies;
    const auto& off = g.world.inactive;
    const auto& back = g.world.respawns;
    for (const auto& m : map->armies) {
        const auto by_id = [&](const rules::world::Army& a) { return a.id == m.id; };
        if (auto a = std::find_if(on.begin(), on.end(), by_id); a != on.end())
            out.push_back(state_of(*a, true, true));
        else if (auto i = std::find_if(off.begin(), off.end(), by_id); i != off.end())
            out.push_back(state_of(*i, false, true));
        else if (auto r = std::find_if(back.begin(), back.end(), [&](const auto& x) { return by_id(x.army); });
                 r != back.end())
            out.push_back(state_of(r->army, false, false));
        else
            out.push_back(ArmyState{m.id, std::nullopt, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt});
    }
    return out;
}

std::vector<int32_t> events_done(const Game& g, const qm::qmm::Scenario* map) {
    std::vector<int32_t> out;
    if (!g.script || !map) return out;
    // A once-only event that has fired can never fire again: it is done.
    const auto& e = *g.script;
    const size_t n = std::min(map->events.size(), e.count());
    for (size_t i = 1; i <= n; ++i) {
        const auto number = static_cast<uint16_t>(i);
        const auto* ev = e.event(number);
        if (ev && ev->once != 0 && e.times_fired(number) > 0) out.push_back(number);
    }
    return out;
}

std::optional<State> Runner::state(uint64_t step) const {
    if (!game_) return std::nullopt;
    const Game& g = *game_;
    State s;
    s.step = step;
    s.map = map_;
    s.clock = g.clock.minutes > 0 ? static_cast<uint64_t>(std::floor(g.clock.minutes)) : 0;
    s.rng = g.rng.state;
    const rules::map::Cell at = hero_cell(g);
    s.hero.x = at.first;
    s.hero.y = at.second;
    s.hero.gold = g.gold;
    s.hero.mana = g.mana;
    const size_t cells = g.experimental.six_cells ? 6 : 4;
    for (const auto& u : g.squad) {
        HeroUnit h{static_cast<int32_t>(u.def), u.level - 1, std::max(u.hp, 0), u.xp, {}};
        for (size_t i = 0; i < cells; ++i) h.items.push_back(u.items[i] ? static_cast<int32_t>(*u.items[i]) : 0);
        s.hero.units.push_back(std::move(h));
    }
    for (const auto& p : g.pack.cells())
        if (p) s.hero.pack.push_back(static_cast<int32_t>(*p));
    for (uint8_t spell : g.spells) s.hero.book.push_back(spell);
    s.armies = army_states(g, scenario_.get());
    for (const auto& l : g.world.locations) {
        BuildingState b{l.id, 255, l.tribute_gold, l.tribute_mana, {}};
        if (std::holds_alternative<rules::world::PlayerOwner>(l.owner)) b.owner = 0;
        else if (const auto* o = std::get_if<rules::world::ArmyOwner>(&l.owner)) b.owner = o->id;
        if (l.shop) {
            for (const auto& place : l.shop->places)
                if (place) b.goods.push_back(static_cast<int32_t>(place->item));
        } else if (l.kind == rules::world::LocationKind::Ruins) {
            for (uint32_t item : l.treasure) b.goods.push_back(static_cast<int32_t>(item));
        }
        s.buildings.push_back(std::move(b));
    }
    s.events_done = events_done(g, scenario_.get());
    if (battle_) {
        BattleState b;
        b.turn = battle_->round;
        for (size_t i = 0; i < battle_->fighters.size(); ++i) {
            const battle::Fighter& f = battle_->fighters[i];
            if (!on_field(f)) continue;
            b.sides[f.team == battle::Team::Player ? 0 : 1].push_back(BattleUnit{
                static_cast<int32_t>(f.unit), static_cast<int32_t>(f.slot.row) + 1, static_cast<int32_t>(f.slot.col) + 1,
                std::max(f.hp, 0), f.actions});
        }
        const auto active = battle_->active_fighter();
        if (active && battle_->outcome() == battle::Outcome::Ongoing && battle_->fighters[*active].hp > 0) {
            const battle::Fighter& f = battle_->fighters[*active];
            b.actor = std::array<int32_t, 3>{f.team == battle::Team::Player ? 1 : 2, static_cast<int32_t>(f.slot.row) + 1,
                                             static_cast<int32_t>(f.slot.col) + 1};
        }
        s.battle = std::move(b);
    }
    return s;
}

}  // namespace difftest
