#include "qm/data/fields.hpp"

#include <algorithm>

namespace qm::data {

Fields::Fields(const ini::Section& section) : section_(section) {
    const auto& entries = section.entries;
    std::vector<std::pair<std::string_view, uint32_t>> all;
    all.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) all.emplace_back(entries[i].first, static_cast<uint32_t>(i));
    // Sorting by key, then by position, puts each key's entries in file order.
    std::sort(all.begin(), all.end());
    for (const auto& [k, i] : all) {
        if (index_.empty() || index_.back().key != k) index_.push_back({k, i, -1});
        Key& key = index_.back();
        key.last = i;
        if (!entries[i].second.empty()) key.last_nonempty = i;
    }
    marked_.assign(index_.size(), false);
}

const Fields::Key* Fields::find(std::string_view key) const {
    auto it = std::lower_bound(index_.begin(), index_.end(), key,
                               [](const Key& a, std::string_view b) { return a.key < b; });
    if (it == index_.end() || it->key != key) return nullptr;
    return &*it;
}

void Fields::mark(std::string_view key) const {
    // A key the section lacks can never reach extra, so only present keys
    // need remembering.
    if (const Key* k = find(key)) marked_[static_cast<size_t>(k - index_.data())] = true;
}

bool Fields::is_marked(std::string_view key) const {
    const Key* k = find(key);
    return k && marked_[static_cast<size_t>(k - index_.data())];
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

const std::string* Fields::entry(std::string_view key) const {
    const Key* k = find(key);
    if (!k) return nullptr;
    marked_[static_cast<size_t>(k - index_.data())] = true;
    return &section_.entries[k->last].second;
}

std::string Fields::text(std::string_view key) const {
    const std::string* v = entry(key);
    return v ? *v : std::string();
}

int32_t Fields::integer(std::string_view key) const {
    const std::string* v = entry(key);
    return v ? ini::loose_int(*v) : 0;
}

std::optional<int32_t> Fields::opt_int(std::string_view key) const {
    const std::string* v = entry(key);
    if (!v || v->empty()) return std::nullopt;
    return ini::loose_int(*v);
}

base::Result<uint32_t, std::string> Fields::global_index() const {
    const std::string* v = entry("GlobalIndex");
    if (v && !v->empty()) {
        const int32_t id = ini::loose_int(*v);
        if (id > 0) return static_cast<uint32_t>(id);
    }
    return base::err("[" + section_.name + "] GlobalIndex=" + (v ? *v : std::string()) +
                     ": not an id, entry skipped");
}

Mods Fields::mods(std::string_view prefix) const {
    Mods out;
    std::string key(prefix);
    for (Stat s : Stat::all()) {
        key.resize(prefix.size());
        key += s.key();
        const std::string* v = entry(key);
        if (v && !v->empty()) out.emplace(s, ini::loose_int(*v));
    }
    return out;
}

std::optional<std::array<int32_t, 5>> Fields::int_array(std::string_view key) const {
    const std::string* v = entry(key);
    if (!v || v->empty()) return std::nullopt;
    std::array<int32_t, 5> out{};
    for (size_t n = 1; n <= 5; ++n) out[n - 1] = ini::loose_int(ini::field_of(*v, n));
    return out;
}

Extra Fields::extra() const {
    Extra out;
    for (size_t i = 0; i < index_.size(); ++i) {
        const Key& k = index_[i];
        if (marked_[i] || k.last_nonempty < 0) continue;
        // The index is sorted, so each insert lands at the end.
        out.emplace_hint(out.end(), std::string(k.key), section_.entries[static_cast<size_t>(k.last_nonempty)].second);
    }
    return out;
}

void Fields::finish(std::vector<std::string>& out) const {
    out.insert(out.end(), warnings_.begin(), warnings_.end());
}

namespace {

bool has_value(const ini::Section& s, std::string_view key) {
    const std::string* v = s.get(key);
    return v && !v->empty();
}

}  // namespace

bool is_unit(const ini::Section& s) {
    return has_value(s, "Name") && has_value(s, "StartExpirience") && has_value(s, "Cost");
}

bool is_item(const ini::Section& s) {
    return has_value(s, "Icon") && has_value(s, "Name") && has_value(s, "Type") && has_value(s, "Cost");
}

}  // namespace qm::data
