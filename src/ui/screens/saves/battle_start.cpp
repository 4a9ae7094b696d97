#include "ui/screens/saves/battle_start.hpp"

#include <memory>
#include <optional>
#include <utility>

#include "core/diag/log.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/text/ini.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/codec.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/writer.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/kit/controls/game_texts/texts.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/reports/perf_analytics/perf_analytics.hpp"
#include "ui/screens/session/keeper.hpp"

namespace ui::saves {

namespace {

std::string foe_name(const rules::playthrough::Game& game) {
    if (!game.foe) return {};
    std::string_view name;
    if (const auto* a = std::get_if<rules::playthrough::ArmyFoe>(&*game.foe)) {
        if (a->army < game.world.armies.size()) name = game.world.armies[a->army].name;
    } else if (const auto* g = std::get_if<rules::playthrough::GarrisonFoe>(&*game.foe)) {
        if (g->location < game.world.locations.size()) name = game.world.locations[g->location].name;
    }
    std::string cut = rules::save::autosave_foe(name);
    const auto b = cut.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return cut.substr(b, cut.find_last_not_of(" \t\r\n") - b + 1);
}

// A save the game writes by itself that failed: logged, and told on screen,
// as the player would otherwise count on it.
void tell_failed(const rules::save::SaveError& e) {
    diag::log("autosave: " + e.text());
    display::post_notice(i18n::fill(i18n::tr("Not saved: {e}."), {{"e", e.text()}}));
}

}  // namespace

bool autosave_switch() {
    if (!game_texts::texts_ready()) return true;
    std::optional<std::string> value = game_texts::option_override("OptValue8");
    if (!value) value = game_texts::option_text("OptValue8");
    if (!value) return true;
    return qm::text::ini::loose_int(*value) == 1;
}

std::string battle_save_title(const rules::playthrough::Game& game) {
    const std::string foe = foe_name(game);
    if (foe.empty()) return std::string(i18n::tr("Battle"));
    return i18n::fill(i18n::tr("Battle - {foe}"), {{"foe", foe}});
}

void map_slot_only(const std::filesystem::path& games, const rules::playthrough::Game& game, std::string_view name) {
    if (!rules::save::map_slot_key(game)) return;
    if (auto r = rules::save::write_map_slot(games, name, game); !r) tell_failed(r.error());
}

Screen battle(rules::playthrough::Game& game, session::Keeper* keeper) {
    // Every way into a battle is timed from here: the first battle frame reads the mark.
    perf_analytics::mark_battle_entry();
    const std::string title = battle_save_title(game);
    // The writes go without the foe; it is back before anything else reads it.
    std::optional<rules::playthrough::Foe> foe = std::exchange(game.foe, std::nullopt);
    const std::string foe_id = rules::save::foe_id(game.world, foe);
    if (const auto games = rules::save::games_dir()) {
        if (!autosave_switch()) map_slot_only(*games, game, title);
        else if (auto r = rules::save::write_autosave(*games, title, game, foe_id); !r) tell_failed(r.error());
    }
    if (keeper) keeper->save_now(game);
    game.foe = std::move(foe);

    std::optional<std::pair<rules::save::SaveMeta, std::vector<uint8_t>>> snapshot;
    if (auto meta = rules::save::meta_of(game, rules::save::SaveKind::Auto, title)) {
        if (auto bytes = rules::save::encode(*meta, game))
            snapshot.emplace(std::move(*meta), std::vector<uint8_t>(bytes->begin(), bytes->end()));
    }

    const bool retreat = game.can_retreat();
    rules::battle::Battle b = game.start_battle();
    b.begin();
    auto view = std::make_shared<battle_view::BattleView>(battle_view::BattleView::unbegun(std::move(b)));
    view->can_retreat = retreat;
    view->start_save = std::move(snapshot);
    return Screen(screen::Battle{std::move(view)});
}

void autosave_at_noon(const rules::playthrough::Game& game, const std::string& name) {
    rules::save::finish_pending_writes();
    const auto games = rules::save::games_dir();
    if (!games) return;
    if (!autosave_switch()) {
        map_slot_only(*games, game, name);
        return;
    }
    // Only what fails here is told; the writer thread's own failures are logged.
    if (auto r = rules::save::write_autosave_in_background(*games, name, game); !r) tell_failed(r.error());
}

}  // namespace ui::saves
