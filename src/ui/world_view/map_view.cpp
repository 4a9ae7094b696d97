#include "ui/world_view/map_view.hpp"

#include <variant>

#include "diag/log.hpp"
#include "i18n/tr.hpp"
#include "rules/game/game.hpp"
#include "ui/story/story.hpp"

namespace ui::world_view {

namespace {

dialog::Dialog event_window(const rules::game::Game& game, uint16_t event) {
    dialog::Dialog d = dialog::Dialog::create(story::event_title(game, event).value_or(std::string(i18n::tr("Map event"))));
    d.event = event;
    return d;
}

}  // namespace

ScreenResult handle_events(rules::game::Game& game, const std::vector<rules::game::Event>& events,
                           std::optional<std::string>&, std::deque<dialog::Dialog>& dialogs) {
    for (const rules::game::Event& e : events) {
        diag::play(game.clock.label(), "EVENT " + std::string(rules::game::event_name(e)));
        if (const auto* s = std::get_if<rules::game::ScriptEvent>(&e)) {
            if (const auto* q = std::get_if<rules::events::Question>(&s->outcome)) {
                dialog::Dialog d = event_window(game, q->event);
                d.question = true;
                dialogs.push_back(std::move(d));
            } else if (const auto* f = std::get_if<rules::events::Fired>(&s->outcome); f && f->message) {
                dialogs.push_back(event_window(game, f->event));
            }
        } else if (const auto* r = std::get_if<rules::game::DayReport>(&e)) {
            dialogs.push_back(dialog::Dialog::day_report(game, *r));
        }
    }
    return std::nullopt;
}

}  // namespace ui::world_view
