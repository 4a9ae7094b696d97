#include "rules/content/experimental_rules.hpp"

#include <algorithm>

namespace rules::content {

ExperimentalRules ExperimentalRules::from_wire(const RulesWire& w) {
    ExperimentalRules r;
    auto listed = [&](const char* name) {
        return std::find(w.inherited.begin(), w.inherited.end(), name) != w.inherited.end();
    };
#define X(n) r.n = w.n;
    MORVEK_PLAIN_RULES(X)
#undef X
    r.six_cells = w.six_cells.value_or(false);
    r.keep_xp = w.keep_xp.value_or(false);
    r.allow_duplicate_items = w.allow_duplicate_items.value_or(false);
    r.no_duplicate_items = w.no_duplicate_items.value_or(false);
#define X(n)                                              \
    r.n = w.n.value_or(true);                             \
    if (!w.n.has_value() || listed(#n)) r.inherited.push_back(#n);
    MORVEK_INHERITED_RULES(X)
#undef X
    return r;
}

RulesWire ExperimentalRules::to_wire() const {
    RulesWire w;
#define X(n) w.n = n;
    MORVEK_PLAIN_RULES(X) MORVEK_OPTIONAL_RULES(X)
#undef X
    w.inherited = inherited;
    return w;
}

}  // namespace rules::content
