#include "authoring/studio/history.hpp"

#include <algorithm>

#include "core/base/siphash.hpp"

namespace studio::history {

namespace {

std::uint64_t sum(std::string_view s) {
    return base::siphash13(0x73747564696f2d68, 0x6973746f72792d31,
                           {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
}

std::optional<std::string> rebuilt(std::string_view from, std::size_t size, std::uint64_t check, std::size_t front,
                                   std::size_t back, std::string_view middle) {
    if (from.size() != size || sum(from) != check) return std::nullopt;
    std::string out;
    out.reserve(front + middle.size() + back);
    out.append(from.substr(0, front)).append(middle).append(from.substr(from.size() - back));
    return out;
}

}  // namespace

Change::Text Change::Text::of(std::string path, std::string_view before, std::string_view after) {
    Text t;
    t.path = std::move(path);
    const std::size_t most = std::min(before.size(), after.size());
    while (t.front < most && before[t.front] == after[t.front]) ++t.front;
    while (t.back < most - t.front && before[before.size() - 1 - t.back] == after[after.size() - 1 - t.back]) ++t.back;
    t.was = before.substr(t.front, before.size() - t.front - t.back);
    t.now = after.substr(t.front, after.size() - t.front - t.back);
    t.before_size = before.size();
    t.after_size = after.size();
    t.before_sum = sum(before);
    t.after_sum = sum(after);
    return t;
}

std::optional<std::string> Change::Text::before_from(std::string_view after) const {
    return rebuilt(after, after_size, after_sum, front, back, was);
}

std::optional<std::string> Change::Text::after_from(std::string_view before) const {
    return rebuilt(before, before_size, before_sum, front, back, now);
}

bool Change::is_noop() const {
    if (const auto* t = std::get_if<Text>(&what)) return t->was == t->now;
    if (const auto* p = std::get_if<Paint>(&what)) return p->before == p->after;
    for (const Change& c : std::get<Group>(what).changes)
        if (!c.is_noop()) return false;
    return true;
}

Step Step::text(std::string path, std::string before, std::string after, std::string label) {
    return Step{std::move(label), Change{Change::Text::of(std::move(path), before, after)}};
}

void History::record(Step step) {
    if (step.change.is_noop()) return;
    undo.push_back(std::move(step));
    if (undo.size() > MAX_STEPS)
        undo.erase(undo.begin(), undo.begin() + static_cast<std::ptrdiff_t>(undo.size() - MAX_STEPS));
    redo.clear();
}

}  // namespace studio::history
