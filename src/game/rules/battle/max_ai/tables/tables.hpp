// The search AI's shared memory: a transposition table (up to three value
// ranges and a best move per position) and a playout table, both keyed by a
// 128-bit position key, in sixteen locked shards of two generations each.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "game/rules/battle/max_ai/max_move.hpp"

namespace rules::battle::max_ai::tables {

struct Key {
    uint64_t first = 0;
    uint64_t second = 0;
    Key operator^(const Key& o) const { return {first ^ o.first, second ^ o.second}; }
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    // The first word is already well mixed.
    size_t operator()(const Key& k) const { return static_cast<size_t>(k.first); }
};

enum : uint8_t { EXACT_TO_END = 0, HORIZON = 1, EMPTY = 2 };

struct TtBound {
    int64_t lo = 0;
    int64_t hi = 0;
    uint8_t depth = 0;
    uint8_t tag = 0;
    uint8_t state = EMPTY;
    bool operator==(const TtBound&) const = default;
};

struct TtEntry {
    std::array<TtBound, 3> slots{};
    std::optional<MaxMove> best;
    uint8_t best_depth = 0;

    // The first slot that may answer a request of this depth and ply tag.
    std::optional<TtBound> bound(uint8_t depth, uint8_t tag) const;
    // Merges a searched range and best move (the shard lock held).
    void add(const TtBound& range, const std::optional<MaxMove>& move);
};

template <class V>
class Gen {
public:
    static constexpr size_t CAPACITY = 8192;

    std::optional<V> get(const Key& k) {
        if (auto it = current_.find(k); it != current_.end()) return it->second;
        auto node = old_.extract(k);
        if (node.empty()) return std::nullopt;
        V v = std::move(node.mapped());
        insert(k, v);
        return v;
    }
    void insert(const Key& k, V v) {
        if (current_.size() >= CAPACITY && !current_.contains(k)) {
            old_ = std::move(current_);
            current_ = {};
        }
        current_.insert_or_assign(k, std::move(v));
    }
    // get, change and insert in one: an entry of the current generation is
    // changed in place, without the copy and the second look-up.
    template <class F>
    void update(const Key& k, F&& change) {
        if (auto it = current_.find(k); it != current_.end()) {
            change(it->second);
            return;
        }
        V v{};
        if (auto node = old_.extract(k); !node.empty()) v = std::move(node.mapped());
        change(v);
        insert(k, std::move(v));
    }
    size_t current_size() const { return current_.size(); }
    size_t old_size() const { return old_.size(); }
    bool in_current(const Key& k) const { return current_.contains(k); }
    bool in_old(const Key& k) const { return old_.contains(k); }

private:
    std::unordered_map<Key, V, KeyHash> current_;
    std::unordered_map<Key, V, KeyHash> old_;
};

struct Shard {
    Gen<TtEntry> tt;
    Gen<int64_t> rollouts;
};

class MaxTables {
public:
    static size_t shard_of(const Key& k) { return static_cast<size_t>((k.second >> 56) & 15); }

    std::optional<TtEntry> tt_get(const Key& k);
    void tt_add(const Key& k, const TtBound& range, const std::optional<MaxMove>& best);
    std::optional<int64_t> rollout_get(const Key& k);
    void rollout_add(const Key& k, int64_t value);

private:
    struct Locked {
        std::mutex lock;
        Shard shard;
    };
    std::array<Locked, 16> shards_;
};

// The position key of a battle for one side, under the calling thread's
// PatchGlobals. Kept only in memory.
Key max_key(const Battle& b, uint8_t side);

}  // namespace rules::battle::max_ai::tables
