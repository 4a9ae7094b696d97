#include "rules/ai/sim_cache.hpp"

#include <algorithm>

#include "diag/panic.hpp"
#include "digest/fnv1a.hpp"
#include "rules/ai/sim.hpp"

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

}  // namespace

SimKey sim_key(const Side& attacker, const Side& defender) {
    SimKey k;
    k.values.reserve(8 + 20 * (attacker.units.size() + defender.units.size()));
    key_of(k.values, attacker);
    key_of(k.values, defender);
    return k;
}

size_t SimKeyHash::operator()(const SimKey& k) const {
    // Only a map's hash, so FNV-1a over whole values: a key holds some
    // hundreds of them, and a byte at a time cost more than the lookup.
    uint64_t h = digest::FNV1A_BASIS;
    for (const int64_t v : k.values) h = (h ^ static_cast<uint64_t>(v)) * digest::FNV1A_PRIME;
    return static_cast<size_t>(h);
}

bool applies(const SimEntry& e, const SideRecords& records) {
    return std::all_of(e.conditions.begin(), e.conditions.end(), [&](const SimCondition& c) {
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

SimResult SimCache::get(const content::Content& c, const Side& attacker, const Side& defender) {
    Borrow held(*this);
    put_hp(scratch_[0], attacker.units);
    put_hp(scratch_[1], defender.units);
    SimKey key = sim_key(attacker, defender);
    auto copy_after = [&](const SimEntry& e) {
        for (size_t s = 0; s < 2; ++s) std::copy(e.after[s].begin(), e.after[s].end(), scratch_[s].begin());
    };
    auto found = map_.find(key);
    if (found != map_.end()) {
        for (const SimEntry& e : found->second)
            if (applies(e, scratch_)) {
                ++hits_;
                copy_after(e);
                return e.result;
            }
    }
    ++misses_;
    if (count_ > limit_) {
        forget();
        found = map_.end();
    }
    const Fought f = fight(c, keyed(attacker), keyed(defender), scratch_, false);
    SimEntry e;
    e.result = f.result;
    // The battle keeps no log of the records it compared, so an entry holds
    // for every record.
    const size_t counts[2] = {std::min<size_t>(attacker.units.size(), 12), std::min<size_t>(defender.units.size(), 12)};
    for (size_t s = 0; s < 2; ++s) e.after[s].assign(f.records[s].begin(), f.records[s].begin() + static_cast<ptrdiff_t>(counts[s]));
    copy_after(e);
    const SimResult r = e.result;
    // The key is hashed once: the fight leaves the map alone.
    if (found == map_.end()) found = map_.try_emplace(std::move(key)).first;
    found->second.push_back(std::move(e));
    ++count_;
    return r;
}

}  // namespace rules::ai
