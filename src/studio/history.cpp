#include "studio/history.hpp"

namespace studio::history {

bool Change::is_noop() const {
    if (const auto* t = std::get_if<Text>(&what)) return t->before == t->after;
    if (const auto* p = std::get_if<Paint>(&what)) return p->before == p->after;
    for (const Change& c : std::get<Group>(what).changes)
        if (!c.is_noop()) return false;
    return true;
}

Step Step::text(std::string path, std::string before, std::string after, std::string label) {
    return Step{std::move(label), Change{Change::Text{std::move(path), std::move(before), std::move(after)}}};
}

void History::record(Step step) {
    if (step.change.is_noop()) return;
    undo.push_back(std::move(step));
    if (undo.size() > MAX_STEPS) undo.erase(undo.begin(), undo.begin() + static_cast<std::ptrdiff_t>(undo.size() - MAX_STEPS));
    redo.clear();
}

}  // namespace studio::history
