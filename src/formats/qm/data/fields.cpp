#include "formats/qm/data/fields.hpp"

#include <algorithm>
#include <bit>

#include "core/diag/panic.hpp"

namespace qm::data {

using key_hash::hash_of;
using key_hash::same_key;

Fields::Fields(const text::ini::Section& section) : section_(section) {
    const auto& entries = section.entries;
    keys_ = inline_keys_.data();
    if (entries.size() > INLINE_KEYS) {
        more_keys_.resize(entries.size());
        keys_ = more_keys_.data();
    }
    size_t size = 16;
    while (size < entries.size() * 2) size *= 2;
    slots_ = inline_slots_.data();
    if (size <= INLINE_SLOTS) {
        std::fill_n(slots_, size, 0u);
    } else {
        more_slots_.assign(size, 0);
        slots_ = more_slots_.data();
    }
    mask_ = size - 1;
    // Locals and field-wise stores: a whole-struct store read back at once
    // stalls, and members would go through memory on every step.
    Key* const keys = keys_;
    uint32_t* const slots = slots_;
    const size_t mask = mask_;
    uint32_t count = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string_view k = entries[i].first;
        size_t at = hash_of(k) & mask;
        while (slots[at] != 0 && !same_key(keys[slots[at] - 1].key(), k)) at = (at + 1) & mask;
        Key* key;
        if (slots[at] == 0) {
            key = &keys[count++];
            key->data = k.data();
            key->size = k.size();
            key->last_nonempty = -1;
            key->marked = false;
            slots[at] = count;
            // The modifier keys ("d-Hits"), listed apart for mods().
            if (k.size() > 2 && k[1] == '-') {
                if (dashed_count_ < dashed_.size()) dashed_[dashed_count_] = count - 1;
                ++dashed_count_;
            }
        } else {
            key = &keys[slots[at] - 1];
        }
        key->last = static_cast<uint32_t>(i);
        if (!entries[i].second.empty()) key->last_nonempty = static_cast<int32_t>(i);
    }
    key_count_ = count;
}

Fields::Fields(const text::ini::Section& section, const KeyList& list) : section_(section), list_(&list) {
    index(nullptr);
}

Fields::Fields(const text::ini::Section& section, SlotCache& cache) : section_(section), list_(cache.list_) {
    index(&cache);
}

void Fields::index(SlotCache* cache) {
    keys_ = inline_keys_.data();
    slots_ = inline_slots_.data();
    mask_ = 0;
    const KeyList& list = *list_;
    // Locals, so the loop keeps them in registers: its stores could
    // otherwise alias the section and the arrays. The loop walks entry
    // pointers, which also stand for the positions, so it needs no count.
    const text::ini::Entry* const entries = section_.entries.data();
    const text::ini::Entry* const end = entries + section_.entries.size();
    const text::ini::Entry** const last = last_.data();
    // Only where each key's last entry is: whether it has a value is asked
    // of it when wanted, which a row does for a few keys.
    uint64_t present = 0;
    auto take = [&](const text::ini::Entry* e, uint32_t s) {
        if (s == KeyList::NONE) [[unlikely]] {
            unlisted_.push_back(static_cast<uint32_t>(e - entries));
            return;
        }
        present |= uint64_t{1} << s;
        last[s] = e;
    };
    const text::ini::Entry* e = entries;
    if (cache) {
        SlotCache::Place* place = cache->places_.data();
        // Words and length settle a key of up to 16 bytes.
        for (const text::ini::Entry* const cached = entries + std::min(section_.entries.size(), SlotCache::PLACES);
             e != cached; ++e, ++place) {
            const std::string_view k = e->first;
            const key_hash::Words w = key_hash::words_of(k);
            uint32_t s = place->slot;
            if (((place->words.a ^ w.a) | (place->words.b ^ w.b) | (place->size ^ k.size())) != 0) [[unlikely]] {
                s = list.slot_of(k, w);
                if (k.size() <= 16) *place = {w, k.size(), s};
            }
            take(e, s);
        }
    }
    for (; e != end; ++e) {
        const std::string_view k = e->first;
        take(e, list.slot_of(k, key_hash::words_of(k)));
    }
    present_ = present;
}

uint32_t Fields::slot_of(const FieldKey& key) const {
    const uint32_t s = list_->slot_of(key.text, key.hash);
    if (s == KeyList::NONE) not_listed(key.text);
    return s;
}

void Fields::not_listed(std::string_view key) {
    diag::panic("table read of a key outside its key list: " + std::string(key));
}

std::string warning_line(std::string_view section, std::string_view key, std::string_view value,
                         std::string_view message) {
    std::string line;
    line.reserve(section.size() + key.size() + value.size() + message.size() + 6);
    line += '[';
    line += section;
    line += "] ";
    line += key;
    line += '=';
    line += value;
    line += ": ";
    line += message;
    return line;
}

void Fields::warn(std::string_view key, std::string_view value, std::string_view message) const {
    warnings_.push_back(warning_line(section_.name, key, value, message));
}

base::Result<uint32_t, std::string> Fields::not_an_id(const FieldKey& key, const std::string_view* value) const {
    return base::err(
        warning_line(section_.name, key.text, value ? *value : std::string_view(), "not an id, entry skipped"));
}

void Fields::listed_mods(uint32_t first, Mods& out) const {
    constexpr uint64_t ALL = (uint64_t{1} << Stat::COUNT) - 1;
    // Only the stats the section has; most have one or two.
    const uint64_t here = (present_ >> first) & ALL;
    marked_ |= here << first;
    for (uint64_t left = here; left != 0; left &= left - 1) {
        const auto i = static_cast<uint32_t>(std::countr_zero(left));
        // The modifier keys are listed in Stat order.
        const std::string_view v = last_[first + i]->second;
        if (!v.empty()) out.emplace(Stat(static_cast<Stat::Value>(i)), text::ini::loose_int(v));
    }
}

void Fields::section_mods(std::string_view prefix, Mods& out) const {
    // Walking the section's keys once finds the same entries as looking up
    // all thirteen names, and marks the same present keys.
    static const auto STATS = Stat::all();
    static const auto NAMES = [] {
        std::array<std::string_view, Stat::COUNT> out{};
        for (size_t i = 0; i < STATS.size(); ++i) out[i] = STATS[i].key();
        return out;
    }();
    auto visit = [&](const Key& k) {
        if (k.size <= prefix.size()) return;
        bool prefixed = true;
        for (size_t i = 0; i < prefix.size() && prefixed; ++i) prefixed = k.data[i] == prefix[i];
        if (!prefixed) return;
        const std::string_view rest = k.key().substr(prefix.size());
        for (size_t i = 0; i < STATS.size(); ++i) {
            if (!same_key(NAMES[i], rest)) continue;
            k.marked = true;
            const std::string_view v = section_.entries[k.last].second;
            if (!v.empty()) out.emplace(STATS[i], text::ini::loose_int(v));
            return;
        }
    };
    // The usual two-character prefix ("d-") needs only the listed keys.
    if (prefix.size() == 2 && prefix[1] == '-' && dashed_count_ <= dashed_.size()) {
        for (size_t i = 0; i < dashed_count_; ++i) visit(keys_[dashed_[i]]);
    } else {
        for (const Key& k : keys()) visit(k);
    }
}

std::optional<std::array<int32_t, 5>> Fields::int_array(const FieldKey& key) const {
    const std::string_view* v = entry(key);
    if (!v || v->empty()) return std::nullopt;
    std::array<int32_t, 5> out{};
    const auto pieces = text::ini::fields_of<5>(*v);
    for (size_t n = 0; n < 5; ++n) out[n] = text::ini::loose_int(pieces[n]);
    return out;
}

void Fields::listed_extra(Extra& out) const {
    const auto& entries = section_.entries;
    // The entries that may give a value: every unlisted one with a value,
    // and the last with a value of each listed key no read marked.
    SmallList from;
    for (uint32_t i : unlisted_)
        if (!entries[i].second.empty()) from.push_back(i);
    for (uint64_t left = present_ & ~marked_; left != 0; left &= left - 1) {
        // The key's last entry, or the one before it that has a value.
        const text::ini::Entry* const last = last_[static_cast<size_t>(std::countr_zero(left))];
        for (const text::ini::Entry* e = last + 1; e != entries.data();) {
            --e;
            if (e->first == last->first && !e->second.empty()) {
                from.push_back(static_cast<uint32_t>(e - entries.data()));
                break;
            }
        }
    }
    // The usual row keeps one entry or none, which need no sort.
    if (from.size() > 1)
        std::sort(from.begin(), from.end(), [&](uint32_t a, uint32_t b) {
            const int c = entries[a].first.compare(entries[b].first);
            return c != 0 ? c < 0 : a < b;
        });
    out.reserve(from.size());
    // Sorted by key, then position: the last of each run wins.
    const uint32_t* at = from.begin();
    for (size_t i = 0; i < from.size(); ++i)
        if (i + 1 == from.size() || entries[at[i + 1]].first != entries[at[i]].first)
            out.push_back_sorted(entries[at[i]].first, entries[at[i]].second);
}

void Fields::extra(Extra& out) const {
    if (!out.empty()) out = Extra();
    if (list_) {
        listed_extra(out);
        return;
    }
    // Few keys are left over; sort them in place when they fit.
    std::array<const Key*, 32> small;
    std::vector<const Key*> big;
    const Key** left = small.data();
    size_t n = 0;
    for (const Key& k : keys()) n += !k.marked && k.last_nonempty >= 0;
    if (n == 0) return;
    if (n > small.size()) {
        big.resize(n);
        left = big.data();
    }
    n = 0;
    for (const Key& k : keys())
        if (!k.marked && k.last_nonempty >= 0) left[n++] = &k;
    std::sort(left, left + n, [](const Key* a, const Key* b) { return a->key() < b->key(); });
    out.reserve(n);
    // Sorted first, so each insert lands at the end.
    for (size_t i = 0; i < n; ++i)
        out.push_back_sorted(left[i]->key(), section_.entries[static_cast<size_t>(left[i]->last_nonempty)].second);
}

}  // namespace qm::data
