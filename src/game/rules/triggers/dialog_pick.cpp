#include "game/rules/triggers/dialog_pick.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "game/rules/playthrough/game.hpp"
#include "game/rules/recording/actions.hpp"
#include "game/rules/triggers/story.hpp"

namespace rules::playthrough {

namespace tr = triggers;

std::vector<Event> pick_dialog_choice(Game& game, std::string_view dialog, std::string_view choice) {
    if (!game.story) return {};
    auto recorded =
        recording::actions::scope(game, recording::actions::PickDialogChoice{std::string(dialog), std::string(choice)});
    auto open = std::find_if(game.triggers.open.begin(), game.triggers.open.end(), [&](const tr::PendingDialog& d) {
        if (d.id != dialog) return false;
        if (d.choices.empty()) return choice.empty();
        return std::find(d.choices.begin(), d.choices.end(), choice) != d.choices.end();
    });
    if (open == game.triggers.open.end()) return {};
    game.triggers.open.erase(open);
    // A dialog without choices only closes.
    if (choice.empty()) return {};
    // Held for the call: an action may attach another story.
    const std::shared_ptr<const tr::Story> story = game.story;
    tr::Moments queue;
    if (const tr::DialogDef* d = story->dialog(dialog))
        for (const tr::Choice& c : d->choices)
            if (c.id == choice) {
                for (const tr::Act& a : c.acts) game.act(a, *story, queue);
                break;
            }
    queue.items.push_back(tr::When{tr::moment::DialogChoice{std::string(dialog), std::string(choice)}});
    std::vector<Event> events = game.run_queue_counted(*story, std::move(queue)).first;
    for (Event& e : std::exchange(game.effect_events, {})) events.push_back(std::move(e));
    return events;
}

}  // namespace rules::playthrough
