// Stand-in for rules::battle::max_ai: the recorded-move side of the thinker and of apply_max only.
#include "rules/battle/max_ai/ponder.hpp"

#include "rules/battle/battle.hpp"
#include "rules/recording/hook.hpp"

namespace rules::battle::max_ai {

void apply_max(Battle& b, const MaxMove& move) {
    recording::hook::EngineScope engine;
    recording::hook::record_input(recording::stream::MaxDecision{b.battle_no, b.ai_moves, move});
    ++b.ai_moves;
    if (!b.ai_step()) b.pass();
}

namespace ponder {

Polled MaxThinker::poll(const Battle& b) {
    if (auto d = recording::hook::playback_max(b.battle_no, b.ai_moves)) return *d;
    return std::monostate{};
}

}  // namespace ponder
}  // namespace rules::battle::max_ai
