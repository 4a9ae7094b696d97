// How many passes one step of the event engine runs before its loop guard
// stops it, and how deep a chain of events goes before it is cut. The
// program keeps the engine's MAX_PASSES and MAX_CHAIN; a process that runs
// many steps on hostile maps (a fuzz target) may set tighter caps, which
// then hold for every engine in it.
#pragma once

#include <cstdint>

namespace rules::events {

std::uint32_t pass_cap();
// A cap of 0 is taken as 1: a step always gets its first pass.
void set_pass_cap(std::uint32_t passes);

std::uint32_t chain_cap();
// A cap of 0 cuts every chain at its first link.
void set_chain_cap(std::uint32_t depth);

}  // namespace rules::events
