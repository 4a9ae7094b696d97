// How many passes one step of the event engine runs before its loop guard
// stops it, and how deep a chain of events goes before it is cut. The
// program keeps the engine's MAX_PASSES and MAX_CHAIN; a process that runs
// many steps on hostile maps (a fuzz target) may set tighter caps, which
// then hold for every engine in it.
#pragma once

#include <atomic>
#include <cstdint>

#include "game/rules/events/engine.hpp"

namespace rules::events {

namespace detail {
inline std::atomic<std::uint32_t> PASSES{EventEngine::MAX_PASSES};
inline std::atomic<std::uint32_t> CHAIN_DEPTH{EventEngine::MAX_CHAIN};
}  // namespace detail

inline std::uint32_t pass_cap() { return detail::PASSES.load(std::memory_order_relaxed); }
// A cap of 0 is taken as 1: a step always gets its first pass.
inline void set_pass_cap(std::uint32_t n) { detail::PASSES.store(n == 0 ? 1 : n, std::memory_order_relaxed); }

inline std::uint32_t chain_cap() { return detail::CHAIN_DEPTH.load(std::memory_order_relaxed); }
// A cap of 0 cuts every chain at its first link.
inline void set_chain_cap(std::uint32_t depth) { detail::CHAIN_DEPTH.store(depth, std::memory_order_relaxed); }

}  // namespace rules::events
