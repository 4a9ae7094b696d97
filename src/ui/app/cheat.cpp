// A line typed into the cheat console: parsed and run by the rules, echoed
// into the console and written to the play log.
#include "core/diag/log.hpp"
#include "game/rules/cheats/console.hpp"
#include "ui/app/app.hpp"
#include "ui/screens/battle_view/battle_view.hpp"
#include "ui/map/world_view/events.hpp"

namespace ui {

ScreenResult App::run_cheat(const std::string& typed) {
    const std::string label = game ? game->clock.label() : std::string("menu");
    auto parsed = rules::cheats::parse(typed);
    if (!parsed) {
        console.print(parsed.error().message(), console::ERROR);
        return std::nullopt;
    }
    const rules::cheats::Cheat& cheat = parsed.value();
    const bool custom = screen.is<screen::CustomBattleSetup>() || screen.is<screen::CustomBattle>();
    rules::playthrough::Game* target = game && !custom ? &*game : nullptr;
    rules::battle::Battle* battle = nullptr;
    if (const auto* b = screen.get<screen::Battle>(); b && b->view) battle = &b->view->battle;
    if (const auto* b = screen.get<screen::CustomBattle>(); b && b->view) battle = &b->view->battle;

    auto ran = rules::cheats::run(cheat, target, battle);
    if (!ran) {
        diag::play(label, "CHEAT " + typed + ": refused: " + ran.error());
        console.print(ran.error(), console::ERROR);
        return std::nullopt;
    }
    rules::cheats::Done& done = ran.value();
    if (cheat.name() != "help") {
        std::string joined;
        for (const std::string& l : done.lines) joined += (joined.empty() ? "" : " / ") + l;
        diag::play(label, "CHEAT " + typed + ": " + joined);
    }
    for (std::string& l : done.lines) console.print(std::move(l), console::OUTPUT);
    if (!game) return std::nullopt;
    return map_screen(world_view::handle_events(*game, std::move(done.events), notice, dialogs));
}

}  // namespace ui
