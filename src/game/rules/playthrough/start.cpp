// Starting a play-through, the settings the interface hands over, the run
// mark's operations and the small queries asked of a game at any time.
#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/diag/panic.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/recording/hook.hpp"

namespace rules::playthrough {

namespace {

std::string_view trimmed(std::string_view s) {
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// "StartSpells": white-space separated u8 numbers, a leading plus allowed;
// other pieces are skipped.
std::vector<uint8_t> start_spells(const qm::data::UnitDef* u) {
    std::vector<uint8_t> out;
    if (!u) return out;
    auto it = u->extra.find("StartSpells");
    if (it == u->extra.end()) return out;
    std::string_view rest = it->second;
    while (!rest.empty()) {
        size_t begin = 0;
        while (begin < rest.size() && std::isspace(static_cast<unsigned char>(rest[begin]))) ++begin;
        size_t end = begin;
        while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end]))) ++end;
        std::string_view piece = rest.substr(begin, end - begin);
        rest.remove_prefix(end);
        if (!piece.empty() && piece[0] == '+') piece.remove_prefix(1);
        if (piece.empty() || piece[0] == '-' || piece[0] == '+') continue;
        uint8_t v = 0;
        auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        if (ec == std::errc() && p == piece.data() + piece.size()) out.push_back(v);
    }
    return out;
}

marks::RunMark unknown_mark() { return marks::RunMark{marks::Level::Green, marks::Unknown{}, {}}; }

}  // namespace

Game Game::with_world(std::shared_ptr<const content::Content> content, world::World world,
                      std::vector<units::Unit> squad, int32_t column, int32_t row) {
    if (squad.empty()) diag::panic("a game without a hero");
    Game g;
    g.content = std::move(content);
    g.experimental = g.content->experimental;
    const uint64_t start = clock::whole_minutes(world.start.minutes);
    g.clock = world.start;
    const map::Point centre = map::center(world.tiles().grid, column, row);
    g.pos = {centre.first, centre.second};
    g.location = world.location_at(column, row);
    g.start_day = start / 1440;
    g.map_start = start;
    g.archetype = 1;
    const formation::Formation& f = g.content->formation;
    g.wide_row = f.columns == 6 && f.with_reserve;
    g.mark = marks::RunMark{};
    g.event_rng = recording::hook::game_start(0);
    g.rng.state = 1;

    squad[0].wage_kind = content::WageKind::Leader;
    for (units::Unit& u : squad) u.last_paid = start;
    g.squad = std::move(squad);
    g.world = std::move(world);

    for (world::Location& l : g.world.locations) {
        if (!std::holds_alternative<world::PlayerOwner>(l.owner) || l.garrison.empty()) continue;
        for (const world::Troop& t : l.garrison) l.stationed.push_back({troop_unit_stats(*g.content, t)});
        l.garrison.clear();
    }
    for (size_t i = 0; i < g.world.locations.size(); ++i) {
        const auto& shop = g.world.locations[i].shop;
        if (shop && shop->random != 0) g.restock_market(i);
    }
    g.music_wait = 90000u + static_cast<uint32_t>(g.rng.random(90000));
    const map::TileMap& m = g.world.tiles();
    g.fog = fog::Fog::of_size(m.width, m.height, false);
    return g;
}

Game Game::create(std::shared_ptr<const content::Content> content, uint8_t hero_class) {
    // A new demo game starts over the built-in content, which holds its units.
    auto built = world::World::standard(*content);
    if (!built) diag::panic(built.error());
    world::World world = std::move(built).value();
    if (world.locations.empty()) diag::panic("a demo world without locations");
    const auto [column, row] = world.locations[0].tile;
    const formation::Formation& f = content->formation;
    auto cell = f.first_free({}, f.col_order());
    if (!cell) diag::panic("empty formation");
    const uint32_t def = static_cast<uint8_t>(hero_class + 1);
    units::Unit hero;
    hero.def = def;
    hero.level = 1;
    hero.xp = 0;
    const qm::data::UnitDef* type = content->try_unit(def);
    hero.hp = std::max(type ? type->hits : 0, 1);
    hero.slot = *cell;
    hero.wage_kind = content::WageKind::Recruit;
    const int32_t gold = content->start_gold(static_cast<content::HeroClass>(hero_class));

    Game g = with_world(content, std::move(world), {hero}, column, row);
    g.gold = gold;
    g.spells = start_spells(type);
    g.archetype = def;
    g.hero_figure = static_cast<uint8_t>(def);
    g.origin = save::DemoRef{};
    g.chronicle.start(g.world.name, g.map_start.value_or(0));
    return g;
}

Game Game::from_scenario(std::shared_ptr<const content::Content> content, const qm::qmm::Scenario& s,
                         uint8_t hero_class) {
    Game g = unstarted(std::move(content), s, hero_class);
    g.start_map();
    return g;
}

void Game::start_map() {
    for (Event& e : run_script()) pending.push_back(std::move(e));
    for (size_t i = 1; i < squad.size(); ++i) auto_promote_unit(i);
}

void Game::set_map(save::ScenarioRef ref, std::optional<std::shared_ptr<const std::vector<uint8_t>>> bytes) {
    origin = std::move(ref);
    map_bytes = std::move(bytes);
}

void Game::set_hero_name(std::string_view text) {
    auto scope = recording::actions::scope(*this, recording::actions::SetHeroName{std::string(text)});
    std::string_view t = trimmed(text);
    if (t.empty()) hero_name_set.reset();
    else hero_name_set = std::string(t);
}

RuleSettings Game::rule_settings() const {
    return RuleSettings{walk_pace,      improved_ai,         max_ai, max_guard, experimental.keep_xp,
                        keep_formation, allow_unit_benching, pursue};
}

void Game::set_rule_settings(const RuleSettings& s) {
    if (s == rule_settings()) return;
    auto scope = recording::actions::scope(
        *this, recording::actions::SetRuleSettings{{s.improved_ai, s.max_ai, s.max_guard, s.keep_xp_on_promotion,
                                                    s.keep_formation, s.allow_unit_benching, s.pursue, s.walk_pace}});
    improved_ai = s.improved_ai;
    max_ai = s.max_ai;
    max_guard = s.max_guard;
    adopt_keep_xp(s.keep_xp_on_promotion);
    keep_formation = s.keep_formation;
    allow_unit_benching = s.allow_unit_benching;
    pursue = s.pursue;
    walk_pace = s.walk_pace;
}

void Game::adopt_keep_xp(bool value) {
    if (experimental.keep_xp == value) return;
    experimental.keep_xp = value;
    content = std::make_shared<const content::Content>(content->with_experimental(experimental));
    // The AI's cached fights were judged by the old rules.
    sim_cache.forget();
}

void Game::take_old_keep_xp(bool value) {
    const bool unstated = keep_xp_unstated;
    keep_xp_unstated = false;
    if (unstated) adopt_keep_xp(value);
}

void Game::note_settings(std::span<const marks::SettingPair> pairs) {
    const auto on = marks::rules_on(experimental);
    marks::PlayState play{cheats.used, on, experimental.inherited};
    marks::apply_policy(mark, play, pairs);
}

void Game::keep_run_mark(const std::optional<marks::RunMark>& other) {
    if (!other) return;
    if (!mark) mark = unknown_mark();
    mark->absorb(*other);
}

void Game::note_cheat(std::string_view command) {
    if (!mark) mark = unknown_mark();
    if (mark->level < marks::Level::Red) {
        mark->level = marks::Level::Red;
        mark->reason = marks::Cheat{std::string(command)};
    }
}

marks::RunMark Game::run_mark() const { return mark ? *mark : unknown_mark(); }

const units::Unit& Game::hero() const {
    if (squad.empty()) diag::panic("a game without a hero");
    return squad[0];
}

std::string Game::hero_name() const {
    const units::Unit& h = hero();
    if (hero_name_set) {
        std::string_view t = trimmed(*hero_name_set);
        if (!t.empty()) return std::string(t);
    }
    return h.name(*content);
}

map::Cell Game::tile() const { return world.tiles().tile_at(pos[0], pos[1]); }

bool Game::won() const {
    // A package story that has ended decides the map by itself.
    if (triggers.ended) return *triggers.ended == triggers::Ending::Victory;
    bool any = false;
    for (const world::Location& l : world.locations) {
        if (l.kind != world::LocationKind::Camp) continue;
        any = true;
        if (!l.cleared) return false;
    }
    return any;
}

}  // namespace rules::playthrough
