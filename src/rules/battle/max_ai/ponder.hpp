// Stand-in for rules::battle::max_ai: MaxThinker::poll answers only from the recorded moves (it never searches) and apply_max records and counts a move but plays the ordinary AI step for it.
#pragma once

#include <variant>

#include "rules/recording/stream.hpp"

namespace rules::battle {
struct Battle;
}

namespace rules::battle::max_ai {

using MaxMove = recording::stream::Decision;
void apply_max(Battle& b, const MaxMove& move);

namespace ponder {

struct UseBuiltIn {
    bool operator==(const UseBuiltIn&) const = default;
};
using Polled = std::variant<std::monostate, MaxMove, UseBuiltIn>;

class MaxThinker {
public:
    Polled poll(const Battle& b);
};

}  // namespace ponder
}  // namespace rules::battle::max_ai
