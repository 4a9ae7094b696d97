#include "authoring/difftest/runner.hpp"

#include <algorithm>
#include <cmath>

#include "authoring/difftest/lines.hpp"
#include "authoring/difftest/translated_file.hpp"
#include "authoring/pack_tools/open/open.hpp"
#include "formats/qm/install/install.hpp"
#include "formats/qm/qmm/scenario.hpp"
#include "game/rules/battle/sound.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/content/from_qm.hpp"
#include "game/rules/recording/hook.hpp"
#include "game/rules/recording/stream.hpp"
#include "game/rules/save/codec.hpp"
#include "game/rules/town/service.hpp"
#include "game/rules/script/next_map.hpp"

namespace difftest {

namespace {

using rules::playthrough::Game;
namespace playthrough = rules::playthrough;
namespace battle = rules::battle;

constexpr const char* TRACKS[] = {"BkgMap1", "BkgMap2", "BkgMap3", "BkgAuthors",
                                  "BkgMap4", "BkgMap5", "BkgMap6", "BkgMap7"};
constexpr uint32_t MAX_CYCLES = 200000;
constexpr uint32_t MAX_BATTLE_STEPS = 10000;

std::string cell(int32_t x, int32_t y) { return std::to_string(x) + "," + std::to_string(y); }
std::string cell_note(int32_t x, int32_t y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }


rules::map::Cell hero_cell(const Game& g) { return g.world.tiles().tile_at(g.pos[0], g.pos[1]); }

bool on_field(const battle::Fighter& f) { return f.hp > 0 || f.standing; }

// After work the interface does inside a recording scope of its own: the
// hook's depth is lowered by one, not below 0.
void lower_depth() {
    rules::recording::hook::HOOK.with_borrow_mut([](rules::recording::hook::Hook& h) {
        if (h.depth > 0) --h.depth;
    });
}

// A level counted from 0 as the game counts it, from 1.
int32_t arith_level(int32_t from_zero) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{from_zero} + 1, INT32_MAX));
}

// A fresh unit of the type at the level (counted from 1) with full hit points.
rules::units::Unit fresh_unit(const rules::content::Content& c, uint32_t def, int32_t level,
                              rules::formation::Slot at) {
    rules::units::Unit u = rules::units::Unit::create(c, def, at);
    u.level = std::max(level, 1);
    u.heal_full(c);
    return u;
}

}  // namespace

std::string map_name(std::string_view map) {
    std::string_view s = trim(map);
    for (std::string_view suffix : {".QMm", ".qmm"})
        while (s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix)
            s.remove_suffix(suffix.size());
    return std::string(s);
}

// As one map of a campaign hands on to the next.
rules::script::NextMap carried_over(const rules::content::Content& c, const qm::qmm::Scenario& map, const Carry& carry,
                                    uint8_t hero, std::vector<std::string>& notes) {
    rules::script::NextMap r;
    r.experimental = c.experimental;
    r.hero_class = static_cast<rules::content::HeroClass>(hero - 1);
    const int32_t hero_level = carry.hero_level ? arith_level(*carry.hero_level) : 1;
    const rules::formation::Slot hero_at =
        rules::world::World::from_scenario(map, c).hero_start(map, c, static_cast<uint8_t>(hero - 1)).hero_slot;
    r.hero = fresh_unit(c, hero, hero_level, hero_at);
    r.gold = carry.gold;
    r.mana = carry.mana;
    if (carry.hero_level) {
        std::vector<uint8_t> book;
        for (int32_t spell : carry.book) book.push_back(static_cast<uint8_t>(spell & 0xFF));
        r.spells = std::move(book);
    }
    if (!carry.pack.empty()) {
        std::vector<std::optional<uint32_t>> cells;
        for (int32_t item : carry.pack) {
            if (item >= 0 && c.try_item(static_cast<uint32_t>(item))) cells.emplace_back(static_cast<uint32_t>(item));
            else notes.push_back("carry: no item " + std::to_string(item) + ", left behind");
        }
        r.inventory = rules::items::Inventory(std::move(cells));
    }
    std::vector<rules::units::Unit> army;
    std::vector<rules::formation::Slot> taken{r.hero.slot};
    const std::span<const uint8_t> cols = c.formation.col_order();
    for (size_t i = 0; i < carry.units.size(); ++i) {
        const auto at = c.formation.first_free(taken, cols);
        if (!at) break;  // the formation is full: this and the later units stay behind
        const auto [type, level] = carry.units[i];
        if (type < 0 || !c.try_unit(static_cast<uint32_t>(type))) {
            notes.push_back("carry: no unit " + std::to_string(type) + ", left behind");
            continue;
        }
        rules::units::Unit u = fresh_unit(c, static_cast<uint32_t>(type), arith_level(level), *at);
        if (i < carry.named.size()) u.named = carry.named[i];
        taken.push_back(*at);
        army.push_back(std::move(u));
    }
    r.army = std::move(army);
    for (const std::string& f : carry.flags) r.flags += f;
    return r;
}


Runner::Runner(std::shared_ptr<const qm::install::QmInstall> install) : install_(std::move(install)) {}
Runner::~Runner() = default;
Runner::Runner(Runner&&) noexcept = default;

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
    const std::string name = map_name(a.map);
    std::optional<Game> g;
    std::unique_ptr<qm::qmm::Scenario> scenario;
    std::string traced_map;
    if (a.package) {
        const std::optional<std::string> id = name.empty() ? std::nullopt : std::optional<std::string>(name);
        auto opened = pack_tools::open::open(*a.package, id, pack_tools::open::lang(), install_ ? &*install_ : nullptr);
        if (!opened.ok()) return "package " + *a.package + ": " + opened.error();
        const auto base = install_ ? rules::content::Content::from_qm(*install_) : rules::content::Content::builtin();
        auto content = std::make_shared<const rules::content::Content>(base.with_package(opened->units, opened->items));
        scenario = std::make_unique<qm::qmm::Scenario>(opened->scenario);
        g = Game::from_scenario(content, *scenario, static_cast<uint8_t>(a.hero - 1));
        opened->start(*g);
        traced_map = opened->map;
    } else if (name == "demo") {
        auto content = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
        g = Game::create(content, static_cast<uint8_t>(a.hero - 1));
        traced_map = "demo";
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
        if (a.carry)
            g = Game::from_campaign(content_, *scenario, carried_over(*content_, *scenario, *a.carry, a.hero, notes_));
        else g = Game::from_scenario(content_, *scenario, static_cast<uint8_t>(a.hero - 1));
        if (a.carry && a.carry->reveal)
            for (int32_t y = 0; y < g->fog.h; ++y)
                for (int32_t x = 0; x < g->fog.w; ++x) g->fog.mark(x, y);
        // The source game's own option, not the player's setting.
        g->improved_ai = install_->play.improved_ai;
        auto ref = rules::save::of_map(found->path, found->name);
        if (!ref) return "map " + a.map + ": " + ref.error().text;
        g->set_map(ref->first, ref->second);
        traced_map = found->name + ".QMm";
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
    map_ = traced_map;
    screen_ = Screen::Map;
    battle_.reset();
    windows_.clear();
    reveals_.clear();
    was_in_building_ = music_due_ = gold_chime_ = selling_ = false;
    music_ = 1;
    tab_ = 8;
    settle();
    return std::nullopt;
}

std::optional<View> Runner::into_view(Runner runner) {
    if (!runner.game_) return std::nullopt;
    View v{std::move(*runner.game_), std::nullopt, runner.screen_ == Screen::Building};
    if (runner.screen_ == Screen::Battle) v.battle = std::move(runner.battle_);
    return v;
}

void Runner::chime() {
    const int32_t n = game_->event_chord();
    av_.push(AvKind::Sound, "Global-Event-" + std::to_string(n + 1));
}

void Runner::handle(std::vector<playthrough::Event> events) {
    for (const playthrough::Event& e : events) {
        if (const auto* arrived = std::get_if<playthrough::Arrived>(&e)) {
            if (game_->foe || arrived->index >= game_->world.locations.size()) continue;
            if (game_->village_offer() && game_->location == arrived->index) {
                windows_.push_back(Window{0, 0, true, true, false, true});
                continue;
            }
            const auto& l = game_->world.locations[arrived->index];
            if (l.kind == rules::world::LocationKind::Shipyard && game_->ship) continue;
            if (rules::town::tabs(l, *game_->content).empty()) continue;
            battle_.reset();
            screen_ = Screen::Building;
        } else if (std::holds_alternative<playthrough::DayReport>(e)) {
            windows_.push_back(Window{0, 0, true, false, false, false});
        } else if (const auto* s = std::get_if<playthrough::ScriptEvent>(&e)) {
            if (const auto* f = std::get_if<rules::events::Fired>(&s->outcome); f && f->message)
                windows_.push_back(Window{1, f->event, true, false, false, false});
            else if (const auto* q = std::get_if<rules::events::Question>(&s->outcome))
                windows_.push_back(Window{1, q->event, true, true, false, false});
        } else if (std::holds_alternative<playthrough::TributeEvent>(e)) {
            gold_chime_ = true;
        } else if (const auto* c = std::get_if<playthrough::SpellCast>(&e)) {
            if (!std::holds_alternative<rules::magic::Done>(c->outcome)) continue;
            av_.push(AvKind::Visual, "world_spell");
            av_.push(AvKind::Sound,
                     std::holds_alternative<rules::magic::Army>(c->target) ? "Spell-Evil" : "Spell-Good");
        }
    }
}

bool Runner::map_takes_input() const { return windows_.empty() && screen_ == Screen::Map && !game_->foe; }

void Runner::close_dialog() {
    av_.push(AvKind::Sound, "InterfaceButtonDown");
    const Window w = windows_.front();
    windows_.pop_front();
    if (!w.offer) {
        game_->finish_offer();
        lower_depth();
    }
    if (music_due_) {
        // The game records its own pick.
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
            // Furs, the witch and the innkeeper report what they did.
            const auto pending = game_->village_offer();
            game_->accept_offer();
            using O = rules::economy::VillageOffer;
            if (pending && (*pending == O::Furs || *pending == O::Witch || *pending == O::Innkeeper))
                windows_.push_back(Window{0, 0, true, false, false, false});
        } else {
            if (game_->decline_offer().kind != rules::economy::TributeOutcome::Kind::Nothing) gold_chime_ = true;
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
    if (game_->scan_on_close) {
        std::vector<playthrough::Event> events = game_->run_script();
        lower_depth();
        handle(std::move(events));
    }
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
            game_->foe = playthrough::GarrisonFoe{*game_->location};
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

void Runner::take_reveals() {
    for (playthrough::Shown& p : std::exchange(game_->revealed, {}))
        reveals_.push_back(Reveal{static_cast<uint16_t>(p.by_event ? 1 : 0), p.by_event.value_or(0), p.column, p.row});
}

bool Runner::window_queued(uint16_t event) const {
    return std::any_of(windows_.begin(), windows_.end(), [&](const Window& w) { return w.kind == 1 && w.id == event; });
}

void Runner::show_reveals() {
    while (!reveals_.empty()) {
        const Reveal first = reveals_.front();
        // An event's points wait for its window to close; plain ones for every window.
        if (first.kind == 1 && window_queued(first.id)) return;
        if (first.kind == 0 && !windows_.empty()) return;
        while (!reveals_.empty() && reveals_.front().kind == first.kind && reveals_.front().id == first.id) {
            const Reveal r = reveals_.front();
            reveals_.pop_front();
            av_.push(AvKind::Visual, "camera_glide", cell(r.x, r.y));
            av_.push(AvKind::Visual, "reveal", cell(r.x, r.y));
        }
        const rules::map::Cell at = hero_cell(*game_);
        av_.push(AvKind::Visual, "camera_glide", cell(at.first, at.second));
    }
}

void Runner::settle() {
    for (uint32_t cycle = 0;; ++cycle) {
        if (!game_ || screen_ == Screen::Ended) return;
        if (cycle >= MAX_CYCLES) return note("a walk or wait did not end");
        take_reveals();
        // The runner writes no saves: the noon autosave asked for is dropped.
        game_->noon_label.reset();
        if (std::exchange(game_->music_start, 0) != 0) av_.push(AvKind::Music, "BkgMap2");

        bool moved = false;
        std::vector<playthrough::Event> events;
        if (!game_->pending.empty()) {
            events = game_->drain_events();
            lower_depth();
        } else if (windows_.empty() && screen_ == Screen::Map && !game_->foe &&
                   (!game_->path.empty() || game_->wait_ticks > 0 || game_->endless_wait)) {
            events = game_->tick_within([] { return true; }, 0.15f);
            moved = true;
        }
        moved = moved || !events.empty();
        handle(std::move(events));

        const bool message_queued =
            std::any_of(windows_.begin(), windows_.end(), [](const Window& w) { return w.kind == 1 && !w.question; });
        std::vector<playthrough::Event> released = game_->release_unshown_window(message_queued);
        moved = moved || !released.empty();
        handle(std::move(released));
        show_reveals();

        if (screen_ == Screen::Building && !was_in_building_) {
            const rules::world::Location* l = game_->service_location();
            if (l &&
                (l->kind == rules::world::LocationKind::Village || l->kind == rules::world::LocationKind::Shipyard))
                chime();
            else av_.push(AvKind::Sound, "InterfaceCastSpell");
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
        const bool fallen =
            std::none_of(game_->squad.begin(), game_->squad.end(), [](const auto& u) { return u.hp > 0; });
        if (fallen || (game_->script && game_->script->ended)) {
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
    av_.push(AvKind::Music,
             std::holds_alternative<playthrough::GarrisonFoe>(*game_->foe) ? "BkgBattle1" : "BkgBattle2");
    battle_ = game_->start_battle();
    battle_->begin();
    screen_ = Screen::Battle;
    was_in_building_ = false;
    battle_play_ai();
}

namespace {

bool side_on_field(const battle::Battle& b, battle::Team side) {
    return std::any_of(b.fighters.begin(), b.fighters.end(),
                       [&](const battle::Fighter& f) { return f.team == side && on_field(f); });
}

// Both sides still fight, and the battle waits for its active fighter.
bool fighting(const battle::Battle& b) {
    return side_on_field(b, battle::Team::Player) && side_on_field(b, battle::Team::Enemy) && b.running();
}

std::string place(const battle::Fighter& f) {
    return std::to_string(f.team == battle::Team::Player ? 1 : 2) + ":" +
           std::to_string(static_cast<int>(f.slot.row) + 1) + ":" + std::to_string(static_cast<int>(f.slot.col) + 1);
}

std::string_view effect_of(battle::OptionKind k) {
    switch (k) {
        case battle::OptionKind::Melee:
        case battle::OptionKind::LongStrike: return "melee";
        case battle::OptionKind::Shot: return "shot";
        case battle::OptionKind::MagicStrike:
        case battle::OptionKind::Curse: return "magic";
        case battle::OptionKind::Heal: return "cure";
        default: return "bless";
    }
}

}  // namespace

void log_hit(AvLog& log, const battle::Battle& b, size_t actor, const battle::ActResult& r) {
    if (actor >= b.fighters.size() || r.target >= b.fighters.size()) return;
    const battle::OptionKind kind = r.outcome.kind;
    const std::string sound(battle::sound_name(battle::battle_sound_of(b, actor, kind)));
    const std::string effect = "battle_effect:" + std::string(effect_of(kind));
    const std::string from = place(b.fighters[actor]), to = place(b.fighters[r.target]);
    log.push(AvKind::Sound, sound);
    log.push(AvKind::Visual, "battle_slide", from);
    log.push(AvKind::Visual, effect, to);
    if (r.answer.total) {
        log.push(AvKind::Sound, sound);
        log.push(AvKind::Visual, "battle_slide", to);
        log.push(AvKind::Visual, effect, from);
    } else if (r.actor_fell && battle::echo(b, actor, battle::Hit{0, kind, static_cast<uint32_t>(r.target)}) == 1) {
        log.push(AvKind::Sound, "Battle-Sorcery");
        log.push(AvKind::Visual, "battle_effect:magic", from);
    }
}

void log_move(AvLog& log, const battle::Battle& b, size_t fighter) {
    if (fighter >= b.fighters.size()) return;
    log.push(AvKind::Sound, "Card-Move");
    log.push(AvKind::Visual, "card_slide", place(b.fighters[fighter]));
}

bool Runner::players_turn() const {
    if (screen_ != Screen::Battle || !battle_ || !fighting(*battle_)) return false;
    const auto active = battle_->active_fighter();
    return active && battle_->fighters[*active].hp > 0 && battle_->fighters[*active].team == battle::Team::Player;
}

void Runner::battle_play_ai() {
    for (uint32_t steps = 0; screen_ == Screen::Battle && battle_ && steps < MAX_BATTLE_STEPS; ++steps) {
        game_->battle_write_back(*battle_);
        if (battle_->fighters.empty() || !fighting(*battle_)) break;
        const size_t active = *battle_->active_fighter();
        if (battle_->fighters[active].team == battle::Team::Player) return;
        const std::optional<battle::StepResult> r = battle_->ai_step();
        using K = battle::StepResult::Kind;
        if (!r || r->kind == K::Nothing) {
            // The fighter has nothing to do and waits; one that may not wait passes.
            battle_->skip();
            if (battle_->active_fighter() == active) battle_->pass();
        } else if (r->kind == K::Moved) log_move(av_, *battle_, r->fighter);
        else if (r->kind == K::Acted && r->acted) log_hit(av_, *battle_, active, *r->acted);
        if (steps + 1 == MAX_BATTLE_STEPS) return;  // the cap leaves the battle as it stands
    }
    if (screen_ != Screen::Battle || !battle_) return;
    const battle::Battle& b = *battle_;
    if (side_on_field(b, battle::Team::Player) && side_on_field(b, battle::Team::Enemy) && !b.end && !b.unbegun) return;
    battle::Battle ended = std::move(*battle_);
    battle_.reset();
    screen_ = Screen::Map;
    finish_battle(ended);
}

void Runner::battle_auto() {
    if (screen_ != Screen::Battle || !battle_) return note("battle_auto: no battle");
    battle::Battle b = std::move(*battle_);
    battle_.reset();
    screen_ = Screen::Map;
    b.auto_play_to_end();
    finish_battle(b);
}

void Runner::battle_act(const act::BattleAct& a) {
    const std::string what = "battle_act " + std::to_string(a.side) + " " + std::to_string(a.row) + " " +
                             std::to_string(a.col);
    const auto refuse = [&](std::string_view why) {
        note(what + ": " + std::string(why));
        battle_play_ai();
    };
    if (screen_ != Screen::Battle || !battle_) return refuse("no battle");
    if (!players_turn()) return refuse("not the player's turn");
    if (a.side < 1 || a.side > 2) return refuse("side is 1 or 2");
    if (a.row < 1 || a.row > 3) return refuse("row is 1 to 3");
    if (a.col < 1 || a.col > 6) return refuse("col is 1 to 6");
    battle::Battle& b = *battle_;
    const size_t active = *b.active_fighter();
    const battle::Team side = a.side == 1 ? battle::Team::Player : battle::Team::Enemy;
    std::optional<size_t> target;
    for (size_t i = 0; i < b.fighters.size() && !target; ++i) {
        const battle::Fighter& f = b.fighters[i];
        if (f.team == side && on_field(f) && static_cast<int32_t>(f.slot.row) == a.row - 1 && f.slot.col == a.col - 1)
            target = i;
    }
    if (target) {
        const std::vector<battle::OptionKind> options = b.options(active, *target);
        if (!options.empty()) {
            if (const battle::ActOr r = b.act_with(*target, options.front()); r.result)
                log_hit(av_, b, active, *r.result);
            return battle_play_ai();
        }
        if (*target == active) {
            b.pass();
            av_.push(AvKind::Visual, "battle_pass");
            return battle_play_ai();
        }
        return refuse("no action on that card");
    }
    // An empty place of the player's own side: the active fighter moves there.
    if (side == battle::Team::Player && b.move_active(static_cast<rules::formation::Row>(a.row - 1),
                                                      static_cast<uint8_t>(a.col - 1)) == battle::MoveResult::Done) {
        log_move(av_, b, active);
        return battle_play_ai();
    }
    refuse("no action on that card");
}

void Runner::battle_pass() {
    if (!players_turn()) {
        note("battle_pass: not the player's turn in a battle");
        return battle_play_ai();
    }
    const size_t active = *battle_->active_fighter();
    if (const auto r = battle_->own_cell()) log_hit(av_, *battle_, active, *r);
    else av_.push(AvKind::Visual, "battle_pass");
    battle_play_ai();
}

void Runner::finish_battle(const battle::Battle& b) {
    game_->battle_write_back(b);
    const playthrough::BattleResult r = game_->resolve_battle(b);
    if (std::holds_alternative<playthrough::WonNothing>(r.outcome) ||
        std::holds_alternative<playthrough::WonCaptured>(r.outcome)) {
        music_due_ = true;
        av_.push(AvKind::Visual, "battle_end_hold", std::string("2500ms"));
        av_.push(AvKind::Music, "BkgTriumph");
        if (game_->won()) screen_ = Screen::Ended;
        else windows_.push_back(Window{0, 0, true, false, false, false});
    } else if (std::holds_alternative<playthrough::Unfinished>(r.outcome)) {
        av_.push(AvKind::Sound, "InterfaceButtonDown");
        music_due_ = false;
    } else {
        av_.push(AvKind::Music, "BkgDefeat");
        screen_ = Screen::Ended;
        music_due_ = false;
    }
}

// Trace records.

int32_t troop_hp(const rules::content::Content& c, const rules::world::Troop& t) {
    return t.died_at ? 0 : std::max(playthrough::troop_unit_stats(c, t).hp, 0);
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
        if (auto a = std::find_if(on.begin(), on.end(), by_id); a != on.end()) out.push_back(state_of(*a, true, true));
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
            b.sides[f.team == battle::Team::Player ? 0 : 1].push_back(
                BattleUnit{static_cast<int32_t>(f.unit), static_cast<int32_t>(f.slot.row) + 1,
                           static_cast<int32_t>(f.slot.col) + 1, std::max(f.hp, 0), f.actions});
        }
        const auto active = battle_->active_fighter();
        if (active && battle_->outcome() == battle::Outcome::Ongoing && battle_->fighters[*active].hp > 0) {
            const battle::Fighter& f = battle_->fighters[*active];
            b.actor = std::array<int32_t, 3>{f.team == battle::Team::Player ? 1 : 2,
                                             static_cast<int32_t>(f.slot.row) + 1,
                                             static_cast<int32_t>(f.slot.col) + 1};
        }
        s.battle = std::move(b);
    }
    return s;
}

}  // namespace difftest
