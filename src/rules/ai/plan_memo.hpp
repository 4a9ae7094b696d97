// The game's memo of route plans on small maps. A plan is a function of the
// map's size and layout, the grids, targets and cells it is given alone, so
// one computed before is the answer again; like the fight cache, only time
// depends on what it holds, and a memo that starts empty (after a load, in a
// copy) changes nothing else. Within one game plans almost never repeat, so
// a game's memo is off and costs nothing; runs of many games on one small
// world (the map-event fuzz target) hand an enabled memo from game to game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "rules/ai/flood_pool/pool.hpp"

namespace rules::ai {

class PlanMemo {
public:
    // Larger maps plan afresh: their grids cost more to key and hold than
    // the rare repeat saves.
    static constexpr size_t MAX_CELLS = 4096;
    // Beyond this many bytes of keys the whole memo is dropped: a copy of
    // the game copies it.
    static constexpr size_t MAX_BYTES = size_t{1} << 22;

    PlanMemo() = default;
    explicit PlanMemo(bool on) : on_(on) {}

    // flood_pool::compute_with's plan, from the memo when it holds it; the
    // answer stays valid until the next call.
    const flood_pool::PlanOutput& get(const map::TileMap& m, const std::vector<uint16_t>& costs,
                               const std::vector<uint16_t>& mask, const std::vector<flood_pool::Target>& targets,
                               map::Cell from, const std::vector<map::Cell>& blocked, uint32_t tag,
                               const flood_pool::Options& options);

    size_t size() const { return map_.size(); }
    bool on() const { return on_; }

private:
    // Keyed by the bytes of every value the plan reads.
    std::unordered_map<std::string, flood_pool::PlanOutput> map_;
    size_t bytes_ = 0;
    bool on_ = false;
    // Reused from call to call: a plan asked again allocates nothing.
    std::string key_;
    flood_pool::PlanOutput last_;
};

}  // namespace rules::ai
