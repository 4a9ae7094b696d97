// How many passes one step of the event engine runs before its loop guard
// stops it. The program keeps the engine's MAX_PASSES; a process that runs
// many steps on hostile maps (a fuzz target) may set a tighter cap, which
// then holds for every engine in it.
#pragma once

#include <cstdint>

namespace rules::events {

std::uint32_t pass_cap();
// A cap of 0 is taken as 1: a step always gets its first pass.
void set_pass_cap(std::uint32_t passes);

}  // namespace rules::events
