// Stand-in for ui::story: the event's window is a plain dialog with the event's question or message.
#include "ui/story/story.hpp"

#include "qm/text/text.hpp"
#include "rules/game/game.hpp"
#include "ui/dialogs/dialog.hpp"

namespace ui::story {

void show(const rules::game::Game& game, const rules::events::EventOutcome& outcome,
          std::deque<dialog::Dialog>& dialogs) {
    const auto* q = std::get_if<rules::events::Question>(&outcome);
    const auto* f = std::get_if<rules::events::Fired>(&outcome);
    if (!q && !(f && f->message)) return;
    const uint16_t n = q ? q->event : f->event;
    const qm::qmm::Event* e = game.script ? game.script->event(n) : nullptr;
    dialog::Dialog d = dialog::Dialog::create(e ? qm::text::decode_cp1251(e->title) : std::string());
    if (e) {
        const std::string& text = q ? e->question : e->message;
        if (!text.empty()) d.lines.push_back(qm::text::decode_cp1251(text));
    }
    d.event = n;
    d.question = q != nullptr;
    dialogs.push_back(std::move(d));
}

}  // namespace ui::story
