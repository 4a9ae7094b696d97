// Random outcome sequences of the map events into their windows, over the
// built-in demo game: event numbers past the map's events, lost items and
// units of any number, questions and quests in any order. Windows are only
// ever added one at a time by the outcomes that open one, quest notes never
// land on a question, a loss lands only on a window of its own event, and a
// departed unit is always one the content knows.
#include <cstdint>
#include <cstdlib>
#include <deque>

#include "fuzz/driver/demo_body.hpp"
#include "ui/kit/controls/dialogs/dialog.hpp"
#include "ui/map/story/story.hpp"

using namespace rules::events;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const rules::playthrough::Game game = rules::playthrough::Game::create(fuzz::builtin_content(), 0);
    std::deque<ui::dialog::Dialog> dialogs;
    for (size_t i = 0; i + 3 < size; i += 4) {
        const uint16_t event = uint16_t(data[i + 1] | (data[i + 2] & 0x0f) << 8);
        const uint8_t arg = data[i + 3];
        EventOutcome o;
        switch (data[i] % 12) {
            case 0: o = Fired{event, (arg & 1) != 0}; break;
            case 1: o = ItemsLost{event, std::vector<uint8_t>(arg % 5, arg)}; break;
            case 2: o = UnitsLost{event, {arg, uint32_t(arg) * 97u, 0u}}; break;
            case 3: o = MeetingArmy{event, arg}; break;
            case 4: o = Question{event}; break;
            case 5: o = Declined{event}; break;
            case 6: o = QuestAdded{event}; break;
            case 7: o = QuestCompleted{uint16_t(arg), event}; break;
            case 8: o = Victory{event}; break;
            case 9: o = Defeat{event}; break;
            case 10: o = LoopGuard{}; break;
            default: o = ChainCut{event}; break;
        }
        const size_t before = dialogs.size();
        ui::story::show(game, o, dialogs);
        const bool opens = (std::holds_alternative<Fired>(o) && std::get<Fired>(o).message) ||
                           std::holds_alternative<Question>(o);
        if (dialogs.size() != before + (opens ? 1 : 0)) std::abort();
        // Quest notes amend the window just queued for their event, never a question.
        if (!dialogs.empty() && dialogs.back().question && dialogs.back().note) std::abort();
        for (const auto& d : dialogs) {
            for (uint32_t u : d.units_departed)
                if (!game.content->try_unit(u)) std::abort();
            if (!d.items_lost.empty() && !d.event) std::abort();
        }
        if (dialogs.size() > 64) dialogs.pop_front();
    }
    return 0;
}
