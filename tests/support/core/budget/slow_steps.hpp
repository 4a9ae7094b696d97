// A slow machine for the budgets: each step asked for takes this long first.
#pragma once

#include <chrono>

#include "core/budget/budget.hpp"

namespace budget {

inline void slow_steps(std::chrono::microseconds d) { detail::SLOW_US.store(d.count()); }

}  // namespace budget
