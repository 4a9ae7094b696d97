#include "game/rules/ai/sim_cache.hpp"

#include <algorithm>

#include "core/frame_probe/frame_probe.hpp"
#include "core/diag/panic.hpp"
#include "core/digest/fnv1a.hpp"
#include "game/rules/ai/sim.hpp"

namespace rules::ai {

namespace {

void key_of(std::vector<int64_t>& out, const Side& s) {
    out.push_back(static_cast<int64_t>(s.units.size()));
    for (const units::Unit& u : s.units) {
        for (const auto& cell : u.spells) {
            out.push_back(cell ? int64_t{cell->spell} : -1);
            out.push_back(cell ? static_cast<int64_t>(cell->until) : -1);
        }
        for (const auto& cell : u.items) out.push_back(cell ? int64_t{*cell} : -1);
        out.push_back(u.def);
        out.push_back(u.level);
        out.push_back(u.hp);
        out.push_back(u.drain);
    }
    out.push_back(s.defence);
    out.push_back(s.strength_bd);
    out.push_back(s.bare);
}

// The unit as its key holds it: the fight sees nothing else of it.
units::Unit keyed(const units::Unit& u) {
    units::Unit k;
    k.def = u.def;
    k.level = u.level;
    k.hp = u.hp;
    k.drain = u.drain;
    k.items = u.items;
    k.spells = u.spells;
    return k;
}

Side keyed(const Side& s) {
    Side k;
    k.units.reserve(s.units.size());
    for (const units::Unit& u : s.units) k.units.push_back(keyed(u));
    k.defence = s.defence;
    k.strength_bd = s.strength_bd;
    k.bare = s.bare;
    return k;
}

// Only a table's hash, so FNV-1a over whole values: a key holds some
// hundreds of them, and a byte at a time cost more than the lookup.
uint64_t hash_of(const std::vector<int64_t>& key) {
    uint64_t h = digest::FNV1A_BASIS;
    for (const int64_t v : key) h = (h ^ static_cast<uint64_t>(v)) * digest::FNV1A_PRIME;
    return h;
}

}  // namespace

bool applies(std::span<const SimCondition> conditions, const SideRecords& records) {
    return std::all_of(conditions.begin(), conditions.end(), [&](const SimCondition& c) {
        if (c.side > 1 || c.slot > 11) return false;
        return (c.threshold < records[c.side][c.slot]) != c.outcome;
    });
}

void put_hp(std::array<int32_t, 12>& list, const std::vector<units::Unit>& units) {
    for (size_t k = 0; k < units.size() && k < list.size(); ++k) list[k] = units[k].hp;
}

SimCache::Borrow::Borrow(SimCache& cache) : cache_(cache) {
    if (cache_.borrowed_) diag::panic("the simulation cache is borrowed twice");
    cache_.borrowed_ = true;
}

SimCache::Borrow::~Borrow() { cache_.borrowed_ = false; }

void SimCache::forget() {
    keys_.clear();
    conditions_.clear();
    after_.clear();
    slots_.clear();
    table_.clear();
}

SimResult SimCache::get(const content::Content& c, const Side& attacker, const Side& defender) {
    Borrow held(*this);
    put_hp(scratch_[0], attacker.units);
    put_hp(scratch_[1], defender.units);
    key_.clear();
    key_of(key_, attacker);
    key_of(key_, defender);
    const uint64_t hash = hash_of(key_);
    auto copy_after = [&](const Slot& e) {
        auto from = after_.begin() + e.after_at;
        for (size_t s = 0; s < 2; ++s) {
            std::copy(from, from + e.after_len[s], scratch_[s].begin());
            from += e.after_len[s];
        }
    };
    uint32_t first = table_.find(hash, [&](uint32_t at) {
        const Slot& s = slots_[at];
        return s.key_len == key_.size() && std::equal(key_.begin(), key_.end(), keys_.begin() + s.key_at);
    });
    uint32_t last = NONE;
    for (uint32_t at = first; at != NONE; at = slots_[at].next) {
        const Slot& e = slots_[at];
        if (applies(std::span(conditions_).subspan(e.cond_at, e.cond_len), scratch_)) {
            ++hits_;
            frame_probe::count_fight(true);
            copy_after(e);
            return e.result;
        }
        last = at;
    }
    ++misses_;
    frame_probe::count_fight(false);
    if (slots_.size() > limit_) {
        forget();
        first = last = NONE;
    }
    const Fought f = fight(c, keyed(attacker), keyed(defender), scratch_, false);
    Slot e;
    e.result = f.result;
    // The battle keeps no log of the records it compared, so an entry holds
    // for every record.
    e.cond_at = static_cast<uint32_t>(conditions_.size());
    e.after_at = static_cast<uint32_t>(after_.size());
    const size_t counts[2] = {std::min<size_t>(attacker.units.size(), 12), std::min<size_t>(defender.units.size(), 12)};
    for (size_t s = 0; s < 2; ++s) {
        e.after_len[s] = static_cast<uint8_t>(counts[s]);
        after_.insert(after_.end(), f.records[s].begin(), f.records[s].begin() + static_cast<ptrdiff_t>(counts[s]));
    }
    const uint32_t slot = static_cast<uint32_t>(slots_.size());
    if (first == NONE) {
        e.key_at = static_cast<uint32_t>(keys_.size());
        e.key_len = static_cast<uint32_t>(key_.size());
        keys_.insert(keys_.end(), key_.begin(), key_.end());
        slots_.push_back(e);
        table_.add(hash, slot);
    } else {
        // Another fight of a key held: it shares the first one's key.
        e.key_at = slots_[first].key_at;
        e.key_len = slots_[first].key_len;
        slots_.push_back(e);
        slots_[last].next = slot;
    }
    copy_after(slots_[slot]);
    return slots_[slot].result;
}

}  // namespace rules::ai
