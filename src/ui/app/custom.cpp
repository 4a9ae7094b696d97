// Custom battles in the App: the setup and its session outlive both
// screens, so the armies chosen before are there when the player returns.
#include <memory>

#include "game/rules/battle/battle.hpp"
#include "ui/app/app.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/screens/options/push.hpp"

namespace ui {

std::shared_ptr<const rules::content::Content> App::custom_content() const {
    return install_content ? install_content : content;
}

custom_battle::SetupView& App::custom_setup_made() {
    if (!custom_setup) custom_setup = custom_battle::SetupView::create(*custom_content());
    return *custom_setup;
}

void App::open_custom() {
    custom_setup_made();
    screen = screen::CustomBattleSetup{};
}

ScreenResult App::custom_round() {
    const std::shared_ptr<const rules::content::Content> c = custom_content();
    const bool expert = main_menu::expert_ai(audio.settings);
    rules::custom::Session& session = custom_setup_made().session;
    session.end_round();
    std::optional<rules::battle::Battle> battle = session.start_round(*c, expert);
    if (!battle) return std::nullopt;
    battle->max_ai = audio.settings.max_ai;
    battle->max_guard = audio.settings.max_guard;
    const auto& ai = session.setup.ai_played;
    auto view = std::make_shared<battle_view::BattleView>(
        battle_view::BattleView::custom(std::move(*battle), {bool(ai[0]), bool(ai[1])}));
    return Screen(screen::CustomBattle{std::move(view)});
}

}  // namespace ui
