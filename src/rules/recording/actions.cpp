#include "rules/recording/actions.hpp"

namespace rules::recording::actions {

namespace {
thread_local int DEPTH = 0;
thread_local std::vector<Recorded> RECORDED;
}  // namespace

Scope scope(game::Game&, std::string_view action, std::initializer_list<int64_t> args) {
    if (DEPTH++ == 0) RECORDED.push_back({std::string(action), std::vector<int64_t>(args)});
    return Scope();
}

Scope::~Scope() { --DEPTH; }

const std::vector<Recorded>& recorded() { return RECORDED; }
void clear_recorded() { RECORDED.clear(); }

}  // namespace rules::recording::actions
