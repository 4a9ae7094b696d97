#include "rules/recording/actions.hpp"

#include "rules/recording/hook.hpp"

namespace rules::recording::actions {

namespace {
thread_local std::vector<Recorded> RECORDED;
}  // namespace

Scope scope(game::Game&, std::string_view action, std::initializer_list<int64_t> args) {
    const bool outermost = hook::HOOK.with_borrow_mut([](hook::Hook& h) { return h.depth++ == 0; });
    if (outermost) RECORDED.push_back({std::string(action), std::vector<int64_t>(args)});
    return Scope();
}

Scope battle_scope(std::string_view action, std::initializer_list<int64_t> args) {
    const bool outermost = hook::HOOK.with_borrow_mut(
        [](hook::Hook& h) { return h.depth++ == 0 && h.engine_depth == 0 && !h.read_only; });
    if (outermost) RECORDED.push_back({std::string(action), std::vector<int64_t>(args)});
    return Scope();
}

Scope::~Scope() {
    hook::HOOK.with_borrow_mut([](hook::Hook& h) {
        if (h.depth > 0) --h.depth;
    });
}

const std::vector<Recorded>& recorded() { return RECORDED; }
void clear_recorded() { RECORDED.clear(); }

}  // namespace rules::recording::actions
