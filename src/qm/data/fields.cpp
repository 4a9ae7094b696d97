#include "qm/data/fields.hpp"

#include <algorithm>
#include <cstring>

namespace qm::data {

namespace {

uint64_t load(const char* p, size_t n) {
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    return w;
}

// The first and the last eight bytes (overlapping when shorter) and the
// length, one multiply: keys are short and this runs for every read. Longer
// keys that differ only in the middle collide and are told apart by compare.
inline size_t hash_of(std::string_view key) {
    const char* p = key.data();
    const size_t n = key.size();
    uint64_t a, b;
    if (n >= 8) {
        a = load(p, 8), b = load(p + n - 8, 8);
    } else if (n >= 4) {
        a = load(p, 4), b = load(p + n - 4, 4);
    } else if (n > 0) {
        a = static_cast<unsigned char>(p[0]) | uint64_t(static_cast<unsigned char>(p[n / 2])) << 8 |
            uint64_t(static_cast<unsigned char>(p[n - 1])) << 16;
        b = 0;
    } else {
        a = b = 0;
    }
    const unsigned __int128 r = static_cast<unsigned __int128>(a ^ 0x9E3779B97F4A7C15ull ^ n) * (b ^ 0xBF58476D1CE4E5B9ull);
    return static_cast<size_t>(static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64));
}

// Key equality without a library call for the usual short key.
inline bool same_key(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char *p = a.data(), *q = b.data();
    if (n >= 8 && n <= 16) return load(p, 8) == load(q, 8) && load(p + n - 8, 8) == load(q + n - 8, 8);
    if (n >= 4 && n < 8) return load(p, 4) == load(q, 4) && load(p + n - 4, 4) == load(q + n - 4, 4);
    return a == b;
}

}  // namespace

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
        while (slots[at] != 0 && !same_key(keys[slots[at] - 1].key, k)) at = (at + 1) & mask;
        Key* key;
        if (slots[at] == 0) {
            key = &keys[count++];
            key->key = k;
            key->last_nonempty = -1;
            key->marked = false;
            slots[at] = count;
        } else {
            key = &keys[slots[at] - 1];
        }
        key->last = static_cast<uint32_t>(i);
        if (!entries[i].second.empty()) key->last_nonempty = static_cast<int32_t>(i);
    }
    key_count_ = count;
}

const Fields::Key* Fields::find(std::string_view key) const {
    for (size_t at = hash_of(key) & mask_; slots_[at] != 0; at = (at + 1) & mask_) {
        const Key& k = keys_[slots_[at] - 1];
        if (same_key(k.key, key)) return &k;
    }
    return nullptr;
}

void Fields::mark(std::string_view key) const {
    // A key the section lacks can never reach extra, so only present keys
    // need remembering.
    if (const Key* k = find(key)) k->marked = true;
}

bool Fields::is_marked(std::string_view key) const {
    const Key* k = find(key);
    return k && k->marked;
}

void Fields::warn(std::string_view key, std::string_view value, std::string_view message) const {
    std::string line;
    line.reserve(section_.name.size() + key.size() + value.size() + message.size() + 6);
    line += '[';
    line += section_.name;
    line += "] ";
    line += key;
    line += '=';
    line += value;
    line += ": ";
    line += message;
    warnings_.push_back(std::move(line));
}

const std::string_view* Fields::entry(std::string_view key) const {
    const Key* k = find(key);
    if (!k) return nullptr;
    k->marked = true;
    return &section_.entries[k->last].second;
}

std::string Fields::text(std::string_view key) const {
    const std::string_view* v = entry(key);
    return v ? std::string(*v) : std::string();
}

int32_t Fields::integer(std::string_view key) const {
    const std::string_view* v = entry(key);
    return v ? ini::loose_int(*v) : 0;
}

std::optional<int32_t> Fields::opt_int(std::string_view key) const {
    const std::string_view* v = entry(key);
    if (!v || v->empty()) return std::nullopt;
    return ini::loose_int(*v);
}

base::Result<uint32_t, std::string> Fields::global_index() const {
    const std::string_view* v = entry("GlobalIndex");
    if (v && !v->empty()) {
        const int32_t id = ini::loose_int(*v);
        if (id > 0) return static_cast<uint32_t>(id);
    }
    std::string line = "[";
    line += section_.name;
    line += "] GlobalIndex=";
    if (v) line += *v;
    line += ": not an id, entry skipped";
    return base::err(std::move(line));
}

Mods Fields::mods(std::string_view prefix) const {
    // Walking the section's keys once finds the same entries as looking up
    // all thirteen names, and marks the same present keys.
    static const auto STATS = Stat::all();
    Mods out;
    for (const Key& k : keys()) {
        if (k.key.size() <= prefix.size() || (!prefix.empty() && k.key[0] != prefix[0]) ||
            !k.key.starts_with(prefix))
            continue;
        const std::string_view rest = k.key.substr(prefix.size());
        for (Stat s : STATS) {
            const std::string_view name = s.key();
            if (name.size() != rest.size() || name[0] != rest[0] || name != rest) continue;
            k.marked = true;
            const std::string_view v = section_.entries[k.last].second;
            if (!v.empty()) out.emplace(s, ini::loose_int(v));
            break;
        }
    }
    return out;
}

std::optional<std::array<int32_t, 5>> Fields::int_array(std::string_view key) const {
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
    std::sort(left, left + n, [](const Key* a, const Key* b) { return a->key < b->key; });
    Extra out;
    // Sorted first, so each insert lands at the end.
    for (size_t i = 0; i < n; ++i)
        out.emplace_hint(out.end(), left[i]->key, section_.entries[static_cast<size_t>(left[i]->last_nonempty)].second);
    return out;
}

void Fields::finish(std::vector<std::string>& out) const {
    out.insert(out.end(), warnings_.begin(), warnings_.end());
}

bool Fields::has_value(std::string_view key) const {
    const Key* k = find(key);
    return k && !section_.entries[k->last].second.empty();
}

bool is_unit(const Fields& f) { return f.has_value("Name") && f.has_value("StartExpirience") && f.has_value("Cost"); }

bool is_item(const Fields& f) {
    return f.has_value("Icon") && f.has_value("Name") && f.has_value("Type") && f.has_value("Cost");
}

bool is_unit(const ini::Section& s) { return is_unit(Fields(s)); }

bool is_item(const ini::Section& s) { return is_item(Fields(s)); }

}  // namespace qm::data
