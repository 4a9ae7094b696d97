// The game's cache of simulated AI battles: the scores judge the same pair
// of sides again and again, so each fight is simulated once. The fight is
// fed only what the key holds, so a hit is always the answer a fresh
// simulation would give, and a cache that starts empty (after a load, in a
// copy) changes nothing but the time taken.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/rules/ai/score.hpp"
#include "game/rules/ai/slot_table.hpp"

namespace rules::content {
class Content;
}
namespace rules::units {
struct Unit;
}

namespace rules::ai {

struct Side;

// Hit points by slot, one list per side, as the battle takes and gives them.
using SideRecords = std::array<std::array<int32_t, 12>, 2>;

// A comparison the simulated battle made on its side records; the entry
// holds only while a new record compares the same way.
struct SimCondition {
    uint8_t side = 0;
    uint8_t slot = 0;
    int32_t threshold = 0;
    bool outcome = false;  // true: the record was not above the threshold
};

// Whether a fight's entry holds for these records: every condition it was
// fought under compares the same way.
bool applies(std::span<const SimCondition> conditions, const SideRecords& records);

class SimCache {
public:
    // Beyond this many entries every fight is dropped.
    static constexpr size_t MAX_ENTRIES = 49999;
    SimCache() = default;
    explicit SimCache(size_t limit) : limit_(limit) {}

    // Exclusive use of the cache; a borrow inside another is a violated
    // invariant (a panic).
    class Borrow {
    public:
        explicit Borrow(SimCache& cache);
        ~Borrow();
        Borrow(const Borrow&) = delete;
        Borrow& operator=(const Borrow&) = delete;
        SideRecords& records() { return cache_.scratch_; }

    private:
        SimCache& cache_;
    };

    // The simulated fight of the two sides, from the cache when it holds
    // it; leaves the side records after the battle in the scratch.
    SimResult get(const content::Content& c, const Side& attacker, const Side& defender);

    // Drops every fight: beyond the limit, or judged by content the game no
    // longer has. The lists keep their room for the fights to come.
    void forget();

    const SideRecords& records() const { return scratch_; }
    size_t size() const { return slots_.size(); }
    size_t limit() const { return limit_; }
    bool borrowed() const { return borrowed_; }
    // What the frame probe reads.
    uint64_t hits() const { return hits_; }
    uint64_t misses() const { return misses_; }

private:
    static constexpr uint32_t NONE = SlotTable::NONE;
    // One fight: where its key, conditions and records after lie in the
    // lists below, and the next fight of the same key.
    struct Slot {
        uint32_t key_at = 0, key_len = 0;
        uint32_t cond_at = 0, cond_len = 0;
        uint32_t after_at = 0;
        std::array<uint8_t, 2> after_len{};
        uint32_t next = NONE;
        SimResult result;
    };

    // Every fight in a few flat lists, not a node and three lists a fight:
    // a fight added only grows them, and a game's AI judges thousands.
    // Per unit the key holds its spell cells, item cells, type, level, hit
    // points and drain; per side its unit count, defence, strength bonus and
    // bare flag.
    std::vector<int64_t> keys_;
    std::vector<SimCondition> conditions_;
    std::vector<int32_t> after_;
    std::vector<Slot> slots_;
    SlotTable table_;           // the first fight of each key
    std::vector<int64_t> key_;  // the key asked for, reused
    size_t limit_ = MAX_ENTRIES;
    SideRecords scratch_{};
    bool borrowed_ = false;
    uint64_t hits_ = 0;
    uint64_t misses_ = 0;
};

// The first twelve units' hit points of a side into its scratch list.
void put_hp(std::array<int32_t, 12>& list, const std::vector<units::Unit>& units);

}  // namespace rules::ai
