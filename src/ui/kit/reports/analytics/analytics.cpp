#include "ui/kit/reports/analytics/analytics.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "game/rules/battle/battle.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/hook.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/listing.hpp"
#include "services/telemetry/battles.hpp"
#include "game/rules/content/experimental_json.hpp"
#include "ui/kit/reports/perf_analytics/perf_analytics.hpp"
#include "ui/kit/base/quality_preset/quality_preset.hpp"

namespace ui::analytics {

constinit local::Local<local::Cell<std::optional<telemetry::events::Tracker>>> TRACKER{
    [] { return local::Cell<std::optional<telemetry::events::Tracker>>{}; }};

namespace {

constexpr std::array<std::string_view, 10> BASE = {"battle",         "defeat",         "authors",   "options",
                                                   "victory",        "main menu",      "world map", "class select",
                                                   "tutorial offer", "scenario select"};
constexpr std::array<std::string_view, 6> MENUS = {"main menu",       "authors",        "options",
                                                   "scenario select", "tutorial offer", "class select"};

template <class F>
void with_tracker(telemetry::Hub& hub, F&& f) {
    TRACKER.with_borrow_mut([&](std::optional<telemetry::events::Tracker>& t) {
        if (!t) t.emplace(hub);
        f(*t);
    });
}

std::string hex16(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::vector<std::string> experiments_of(const rules::playthrough::Game& g) {
    std::vector<std::string> out;
    if (!g.content) return out;
    const record::Value v = record::to_value(g.content->experimental);
    if (!v.is_object()) return out;
    for (const auto& [k, on] : v.as_object())
        if (on.is_bool() && on.as_bool()) out.push_back(k);
    return out;
}

const rules::save::MapRef* map_of(const rules::playthrough::Game& g) {
    return g.origin ? std::get_if<rules::save::MapRef>(&*g.origin) : nullptr;
}

// The battle capture follows the game's origin and the consent.
void arm_capture(const rules::playthrough::Game& g) {
    telemetry::Hub* hub = telemetry::hub();
    rules::recording::hook::arm_battle_tap(hub && map_of(g) && hub->consent_now() == telemetry::Consent::Yes);
}

// The content's difficulty percentage, which the new game's content takes
// from the Impossible setting.
std::string difficulty_of(const rules::playthrough::Game& g) {
    return std::to_string(g.content ? g.content->options.price_percent : qm::data::GlobalOptions{}.price_percent);
}

}  // namespace

bool is_base_screen(std::string_view name) { return std::find(BASE.begin(), BASE.end(), name) != BASE.end(); }

std::string graphics(const settings::Settings& s) {
    static constexpr std::array<const char*, 4> NAMES = {"original", "low", "medium", "high"};
    const auto p = quality_preset::current(s);
    return p ? NAMES[static_cast<std::size_t>(*p)] : "custom";
}

std::vector<wire::analytics::Setting> changed_settings(const settings::Settings& s) {
    return telemetry::events::differing_settings(settings::to_json_value(s),
                                                 settings::to_json_value(settings::Settings{}));
}

void session_start(float window_w, float window_h, const settings::Settings& s) {
    telemetry::Hub* hub = telemetry::hub();
    if (!hub) return;
    const auto whole = [](float v) { return v > 0 ? static_cast<std::uint32_t>(v) : 0u; };
    const std::uint64_t now = telemetry::now_secs();
    auto changed = changed_settings(s);
    with_tracker(*hub, [&](telemetry::events::Tracker& t) {
        t.session_start(*hub, now, whole(window_w), whole(window_h), graphics(s));
        t.settings_changed(*hub, now, std::move(changed));
    });
}

void campaign_started(const rules::playthrough::Game& game) {
    ++CAMPAIGNS.slot();
    perf_analytics::mark_map_load();
    arm_capture(game);
    if (!telemetry::hub()) return;
    if (const auto* m = map_of(game))
        GLUE.slot().start = Start{m->file, hex16(m->hash), difficulty_of(game), experiments_of(game)};
}

void save_loaded(const std::string& path, const rules::playthrough::Game& game, const std::string& ai_strength) {
    perf_analytics::mark_map_load();
    if (rules::recording::hook::battle_tap_open()) GLUE.slot().reload_before_end = true;
    arm_capture(game);
    auto meta = rules::save::read_meta(path);
    if (!meta) return;
    telemetry::Hub* hub = telemetry::hub();
    if (!hub) return;
    using wire::analytics::SaveSource;
    SaveSource source = meta->kind == rules::save::SaveKind::Auto ? SaveSource::Auto : SaveSource::Manual;
    if (meta->name == "Last session") source = SaveSource::Session;
    else if (meta->name == "Quick save") source = SaveSource::Quick;
    const std::uint64_t now = telemetry::now_secs();
    with_tracker(*hub, [&](telemetry::events::Tracker& t) {
        t.older_save_loaded(*hub, now, source, meta->version, rules::save::SAVE_VERSION);
        const auto* m = std::get_if<rules::save::MapRef>(&meta->scenario);
        if (!m) return;
        if (t.run() && t.run()->map == m->file) return;
        t.map_start(*hub, now, m->file, hex16(m->hash), difficulty_of(game), ai_strength, experiments_of(game));
    });
}

void frame(const FrameFacts& f) {
    telemetry::Hub* hub = telemetry::hub();
    if (!hub) return;
    const std::uint64_t now = telemetry::now_secs();
    Glue& g = GLUE.slot();
    const bool second = now != g.last_now;
    g.last_now = now;
    const bool changed = f.screen != g.screen;
    std::string previous;
    if (changed) previous = std::exchange(g.screen, std::string(f.screen));
    const std::size_t old_dialogs = std::exchange(g.dialogs, f.dialogs);
    std::optional<Start> start = std::exchange(g.start, std::nullopt);
    if (changed && f.screen == "battle") {
        g.battle_started_at = now;
        g.autobattle = g.reload_before_end = false;
    }
    std::optional<std::vector<wire::analytics::Setting>> settings;
    if (changed && (previous == "options" || previous == "settings") && f.settings)
        settings = changed_settings(*f.settings);
    const bool menu = std::find(MENUS.begin(), MENUS.end(), f.screen) != MENUS.end();
    const bool in_game = f.game && !menu;
    with_tracker(*hub, [&](telemetry::events::Tracker& t) {
        if (start)
            t.map_start(*hub, now, start->map, start->map_hash, start->difficulty, f.ai_strength, start->experiments);
        if (changed && !is_base_screen(f.screen)) t.count_window(*hub, f.screen);
        for (std::size_t i = old_dialogs; i < f.dialogs; ++i) t.count_window(*hub, "dialog");
        if (settings) t.settings_changed(*hub, now, std::move(*settings));
        t.set_screen(f.screen);
        if (!second) return;
        t.tick(*hub, now, in_game);
        if (!in_game) return;
        const rules::playthrough::Game& game = *f.game;
        const double minutes = game.clock.minutes;
        const auto day = minutes > 0 ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(minutes) / 1440) : 0u;
        const std::int32_t level = game.squad.empty() ? 0 : game.squad.front().level;
        t.progress(*hub, now, day, level > 0 ? static_cast<std::uint32_t>(level) : 0u,
                   static_cast<std::uint32_t>(game.squad.size()));
        // The source game's own events decide first.
        const auto* ended = game.script && game.script->ended ? &*game.script->ended : nullptr;
        if (ended && std::holds_alternative<rules::events::Victory>(*ended)) t.map_end(*hub, now, false);
        else if (ended && std::holds_alternative<rules::events::Defeat>(*ended)) t.map_end(*hub, now, true);
        else if (game.won()) t.map_end(*hub, now, false);
        else if (game.army_fallen()) t.map_end(*hub, now, true);
    });
}

void battle_ended(const rules::playthrough::Game* game, const rules::battle::Battle* battle, std::uint8_t result_kind) {
    wire::analytics::BattleOutcome outcome;
    if (battle) {
        outcome.turns = battle->round;
        for (const auto& f : battle->fighters) {
            if (f.hp > 0) continue;
            if (f.team == rules::battle::Team::Player) ++outcome.player_losses;
            else ++outcome.foe_losses;
        }
    }
    outcome.winner = result_kind <= 1 ? wire::analytics::Side::Player : wire::analytics::Side::Foe;
    telemetry::Hub* hub = telemetry::hub();
    const std::uint64_t now = telemetry::now_secs();
    if (hub) with_tracker(*hub, [&](telemetry::events::Tracker& t) { t.battle_ended(*hub, now, outcome); });
    Glue& g = GLUE.slot();
    const auto started = std::exchange(g.battle_started_at, std::nullopt);
    const bool autobattle = std::exchange(g.autobattle, false);
    const bool reload = std::exchange(g.reload_before_end, false);
    if (!hub || !game) return;
    auto tap = rules::recording::hook::take_battle_tap();
    if (!tap) return;
    const auto install = rules::save::install_dir();
    if (!install) return;
    auto hash = rules::recording::header::install_hash(*install);
    if (!hash) return;
    telemetry::battles::Facts facts;
    facts.experiments = experiments_of(*game);
    if (autobattle) facts.tags.push_back(wire::analytics::BattleTag::Autobattle);
    if (reload) facts.tags.push_back(wire::analytics::BattleTag::ReloadBeforeEnd);
    facts.outcome = outcome;
    facts.install_id = hub->install_id();
    facts.game = telemetry::game_id();
    facts.started_at = started.value_or(now);
    facts.ended_at = now;
    auto packed = telemetry::battles::pack(rules::recording::header::ReplayHeader::of(*game, *hash), *tap, facts);
    if (packed) (void)telemetry::battles::submit(*hub, *packed, now);
}

void help_opened() {
    telemetry::Hub* hub = telemetry::hub();
    if (!hub) return;
    with_tracker(*hub, [&](telemetry::events::Tracker& t) { t.count_hint(*hub); });
}

}  // namespace ui::analytics
