#include "game/rules/battle/max_ai/max_move.hpp"

#include <algorithm>
#include <atomic>
#include <thread>

namespace rules::battle::max_ai {

MaxMove MaxMove::of(const Plan& p) {
    switch (p.kind) {
        case Plan::Kind::Act: return act(p.option, p.target);
        case Plan::Kind::Move: return step(p.cell);
        default: return pass();
    }
}

std::optional<Plan> MaxMove::plan() const {
    switch (kind) {
        case Act: return Plan::act(static_cast<OptionKind>(option), static_cast<size_t>(target));
        case Step: return Plan::move({static_cast<formation::Row>(row), col});
        case Pass: return Plan::pass();
        default: return std::nullopt;
    }
}

namespace max_threads {

const uint32_t THREADS = [] {
    const unsigned hw = std::thread::hardware_concurrency();
    if (hw == 0) return 1u;
    return std::clamp<uint32_t>(hw - 1, 1, 4);
}();

}  // namespace max_threads

}  // namespace rules::battle::max_ai
