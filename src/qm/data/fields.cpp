#include "qm/data/fields.hpp"

#include <algorithm>

namespace qm::data {

using key_hash::hash_of;
using key_hash::same_key;

Fields::Fields(const ini::Section& section) : section_(section) {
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

void Fields::mark(FieldKey key) const {
    // A key the section lacks can never reach extra, so only present keys
    // need remembering.
    if (const Key* k = find(key)) k->marked = true;
}

bool Fields::is_marked(FieldKey key) const {
    const Key* k = find(key);
    return k && k->marked;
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

std::string Fields::text(FieldKey key) const {
    const std::string_view* v = entry(key);
    return v ? std::string(*v) : std::string();
}

base::Result<uint32_t, std::string> Fields::global_index() const {
    const std::string_view* v = entry("GlobalIndex");
    if (v && !v->empty()) {
        const int32_t id = ini::loose_int(*v);
        if (id > 0) return static_cast<uint32_t>(id);
    }
    return base::err(warning_line(section_.name, "GlobalIndex", v ? *v : std::string_view(), "not an id, entry skipped"));
}

Mods Fields::mods(std::string_view prefix) const {
    // Walking the section's keys once finds the same entries as looking up
    // all thirteen names, and marks the same present keys.
    static const auto STATS = Stat::all();
    static const auto NAMES = [] {
        std::array<std::string_view, Stat::COUNT> out{};
        for (size_t i = 0; i < STATS.size(); ++i) out[i] = STATS[i].key();
        return out;
    }();
    Mods out;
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
            if (!v.empty()) out.emplace(STATS[i], ini::loose_int(v));
            return;
        }
    };
    // The usual two-character prefix ("d-") needs only the listed keys.
    if (prefix.size() == 2 && prefix[1] == '-' && dashed_count_ <= dashed_.size()) {
        for (size_t i = 0; i < dashed_count_; ++i) visit(keys_[dashed_[i]]);
    } else {
        for (const Key& k : keys()) visit(k);
    }
    return out;
}

std::optional<std::array<int32_t, 5>> Fields::int_array(FieldKey key) const {
    const std::string_view* v = entry(key);
    if (!v || v->empty()) return std::nullopt;
    std::array<int32_t, 5> out{};
    for (size_t n = 1; n <= 5; ++n) out[n - 1] = ini::loose_int(ini::field_of(*v, n));
    return out;
}

Extra Fields::extra() const {
    // Few keys are left over; sort them in place when they fit.
    std::array<const Key*, 32> small;
    std::vector<const Key*> big;
    const Key** left = small.data();
    size_t n = 0;
    for (const Key& k : keys()) n += !k.marked && k.last_nonempty >= 0;
    if (n == 0) return {};
    if (n > small.size()) {
        big.resize(n);
        left = big.data();
    }
    n = 0;
    for (const Key& k : keys())
        if (!k.marked && k.last_nonempty >= 0) left[n++] = &k;
    std::sort(left, left + n, [](const Key* a, const Key* b) { return a->key() < b->key(); });
    Extra out;
    // Sorted first, so each insert lands at the end.
    for (size_t i = 0; i < n; ++i)
        out.emplace_hint(out.end(), left[i]->key(), section_.entries[static_cast<size_t>(left[i]->last_nonempty)].second);
    return out;
}

void Fields::finish(std::vector<std::string>& out) const {
    out.insert(out.end(), warnings_.begin(), warnings_.end());
}

bool is_unit(const Fields& f) { return f.has_value("Name") && f.has_value("StartExpirience") && f.has_value("Cost"); }

bool is_item(const Fields& f) {
    return f.has_value("Icon") && f.has_value("Name") && f.has_value("Type") && f.has_value("Cost");
}

bool is_unit(const ini::Section& s) { return is_unit(Fields(s)); }

bool is_item(const ini::Section& s) { return is_item(Fields(s)); }

}  // namespace qm::data
