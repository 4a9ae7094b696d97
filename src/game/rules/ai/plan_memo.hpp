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
#include <utility>
#include <vector>

#include "game/rules/ai/flood_pool/pool.hpp"
#include "game/rules/ai/slot_table.hpp"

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

    size_t size() const { return slots_.size(); }
    bool on() const { return on_; }

private:
    // One plan: where its key, strides and path lie in the lists below.
    struct Slot {
        uint32_t key_at = 0, key_len = 0;
        uint32_t strides_at = 0, strides_len = 0;
        uint32_t path_at = 0, path_len = 0;
        bool has_path = false;
        bool found = false;
        std::pair<int32_t, int32_t> first{};
        uint32_t tag = 0;
    };
    // The slot's plan into last_, in the room it already has.
    const flood_pool::PlanOutput& show(const Slot& s);
    // Drops every plan, keeping the lists' room.
    void forget();

    // Every plan in a few flat lists, keyed by the bytes of every value the
    // plan reads: a plan added only grows them.
    std::string keys_;
    std::vector<uint8_t> strides_;
    std::vector<map::Cell> paths_;
    std::vector<Slot> slots_;
    SlotTable table_;
    bool on_ = false;
    // Reused from call to call: a plan asked again allocates nothing.
    std::string key_;
    flood_pool::PlanOutput last_;
    std::vector<map::Cell> spare_path_;
};

}  // namespace rules::ai
