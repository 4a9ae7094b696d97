// The record reader of one ini section, shared by every rule table: typed
// reads by the tables' rules, the keys looked at (so the rest can be kept as
// extra), and warning lines of the form "[section] key=value: message".
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "qm/data/mods.hpp"
#include "qm/data/vocab.hpp"
#include "qm/ini.hpp"

namespace qm::data {

using Extra = std::map<std::string, std::string>;

class Fields {
public:
    // The section must outlive the reader.
    explicit Fields(const ini::Section& section);
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    const ini::Section& section() const { return section_; }

    // Reads only mark keys and add warnings; they take the reader as const.
    void mark(std::string_view key) const;
    bool is_marked(std::string_view key) const;
    // Whether the entry for the key has a value; marks nothing.
    bool has_value(std::string_view key) const;
    void warn(std::string_view key, std::string_view value, std::string_view message) const;

    // The value of the entry for the key (the last one), marking it.
    const std::string_view* entry(std::string_view key) const;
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
        int32_t last_nonempty;  // -1 when every value is empty
        mutable bool marked;
    };
    const Key* find(std::string_view key) const;
    std::span<const Key> keys() const { return {keys_, key_count_}; }

    const ini::Section& section_;
    // Distinct keys in order of first appearance, found through an
    // open-addressing table, so each read costs the same however big the
    // section is. The usual section fits in place, without allocating.
    static constexpr size_t INLINE_KEYS = 64;
    static constexpr size_t INLINE_SLOTS = 2 * INLINE_KEYS;
    Key* keys_;
    size_t key_count_ = 0;
    std::array<Key, INLINE_KEYS> inline_keys_;
    std::vector<Key> more_keys_;
    // 0 = free, else index into keys_ + 1.
    uint32_t* slots_;
    std::array<uint32_t, INLINE_SLOTS> inline_slots_;
    std::vector<uint32_t> more_slots_;
    size_t mask_;
    mutable std::vector<std::string> warnings_;
};

template <class F>
auto Fields::enum_opt(std::string_view key, F&& parse) const -> decltype(parse(std::string_view{})) {
    const std::string_view* v = entry(key);
    if (!v || v->empty()) return std::nullopt;
    auto r = parse(*v);
    if (!r) warn(key, *v, "unknown value, read as none");
    return r;
}

// The entries for Name, StartExpirience and Cost all have values.
bool is_unit(const ini::Section& section);
bool is_unit(const Fields& fields);
// The entries for Icon, Name, Type and Cost all have values.
bool is_item(const ini::Section& section);
bool is_item(const Fields& fields);

}  // namespace qm::data
