#include "ui/saves/battle_start.hpp"

#include <memory>

#include "diag/log.hpp"
#include "rules/game/game.hpp"
#include "rules/save/codec.hpp"
#include "rules/save/folders.hpp"
#include "rules/save/writer.hpp"
#include "ui/battle_view/battle_view.hpp"
#include "ui/session/keeper.hpp"

namespace ui::saves {

namespace {

constexpr std::string_view BEFORE_BATTLE = "Before the battle";

// The game as it stands before the battle, as save bytes; written among the
// automatic saves when there is a games folder.
std::optional<std::pair<rules::save::SaveMeta, std::vector<uint8_t>>> before_battle(const rules::game::Game& game) {
    auto meta = rules::save::meta_of(game, rules::save::SaveKind::Auto, BEFORE_BATTLE);
    if (!meta) {
        diag::log("autosave: " + meta.error().text());
        return std::nullopt;
    }
    meta->battle_foe = rules::save::foe_id(game.world, game.foe);
    auto bytes = rules::save::encode(*meta, game);
    if (!bytes) {
        diag::log("autosave: " + bytes.error().text());
        return std::nullopt;
    }
    if (const auto games = rules::save::games_dir()) {
        if (auto put = rules::save::store_autosave(*games, *meta, *bytes, true); !put)
            diag::log("autosave: " + put.error().text());
    }
    return std::make_pair(std::move(*meta), std::vector<uint8_t>(bytes->begin(), bytes->end()));
}

}  // namespace

Screen battle(rules::game::Game& game, session::Keeper* keeper) {
    auto start = before_battle(game);
    if (keeper) keeper->save_now(game);
    rules::battle::Battle b = game.start_battle();
    b.begin();
    auto view = std::make_shared<battle_view::BattleView>(battle_view::BattleView::unbegun(std::move(b)));
    view->can_retreat = game.can_retreat();
    view->start_save = std::move(start);
    return Screen(screen::Battle{std::move(view)});
}

void autosave_at_noon(const rules::game::Game& game, const std::string& label) {
    diag::play(game.clock.label(), "AUTOSAVE " + label + " (not written yet)");
}

}  // namespace ui::saves
