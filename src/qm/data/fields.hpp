// The record reader of one ini section, shared by every rule table: typed
// reads by the tables' rules, the keys looked at (so the rest can be kept as
// extra), and warning lines of the form "[section] key=value: message".
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "qm/data/vocab.hpp"
#include "qm/ini.hpp"

namespace qm::data {

using Mods = std::map<Stat, int32_t>;
using Extra = std::map<std::string, std::string>;

class Fields {
public:
    // The section must outlive the reader.
    explicit Fields(const ini::Section& section);

    const ini::Section& section() const { return section_; }

    // Reads only mark keys and add warnings; they take the reader as const.
    void mark(std::string_view key) const;
    bool is_marked(std::string_view key) const;
    void warn(std::string_view key, std::string_view value, std::string_view message) const;

    // The value of the entry for the key (the last one), marking it.
    const std::string* entry(std::string_view key) const;
    // Text: "" when missing.
    std::string text(std::string_view key) const;
    // Integer: 0 when missing or empty.
    int32_t integer(std::string_view key) const;
    // Optional integer: absent when missing or empty.
    std::optional<int32_t> opt_int(std::string_view key) const;
    // The row id; the error is the warning line of a skipped section.
    base::Result<uint32_t, std::string> global_index() const;
    // An enumerated value; an unknown one warns and reads as none.
    template <class F>
    auto enum_opt(std::string_view key, F&& parse) const -> decltype(parse(std::string_view{}));
    // The thirteen prefix + stat keys that have a value.
    Mods mods(std::string_view prefix) const;
    // The first five comma-separated fields as loose integers.
    std::optional<std::array<int32_t, 5>> int_array(std::string_view key) const;
    // Entries with values whose keys no read marked, the later winning.
    Extra extra() const;

    const std::vector<std::string>& warnings() const { return warnings_; }
    // Hands this section's warnings to the table's list.
    void finish(std::vector<std::string>& out) const;

private:
    struct Key {
        std::string_view key;
        uint32_t last;          // the entry for the key
        int64_t last_nonempty;  // -1 when every value is empty
        mutable bool marked;
    };
    const Key* find(std::string_view key) const;

    const ini::Section& section_;
    // Distinct keys in order of first appearance, found through an
    // open-addressing table, so each read costs the same however big the
    // section is.
    std::vector<Key> keys_;
    // 0 = free, else index into keys_ + 1; the usual section fits in place.
    static constexpr size_t INLINE_SLOTS = 128;
    std::array<uint32_t, INLINE_SLOTS> inline_slots_;
    std::vector<uint32_t> more_slots_;
    size_t mask_;
    const uint32_t* slots() const { return more_slots_.empty() ? inline_slots_.data() : more_slots_.data(); }
    mutable std::vector<std::string> warnings_;
};

template <class F>
auto Fields::enum_opt(std::string_view key, F&& parse) const -> decltype(parse(std::string_view{})) {
    const std::string* v = entry(key);
    if (!v || v->empty()) return std::nullopt;
    auto r = parse(std::string_view(*v));
    if (!r) warn(key, *v, "unknown value, read as none");
    return r;
}

// The entries for Name, StartExpirience and Cost all have values.
bool is_unit(const ini::Section& section);
// The entries for Icon, Name, Type and Cost all have values.
bool is_item(const ini::Section& section);

}  // namespace qm::data
