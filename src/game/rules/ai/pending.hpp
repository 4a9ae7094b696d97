// Plans dispatched to the planner pool and not yet applied, oldest first.
#pragma once

#include <cstdint>
#include <deque>

#include "game/rules/ai/flood_pool/pool.hpp"

namespace rules::ai {

struct PendingPlan {
    uint32_t uid = 0;
    flood_pool::Ticket ticket;
};
using PendingPlans = std::deque<PendingPlan>;

}  // namespace rules::ai
