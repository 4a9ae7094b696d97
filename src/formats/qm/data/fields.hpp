// The record reader of one ini section, shared by every rule table: typed
// reads by the tables' rules, the keys looked at (so the rest can be kept as
// extra), and warning lines of the form "[section] key=value: message".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "formats/qm/data/extra.hpp"
#include "formats/qm/data/field_key.hpp"
#include "formats/qm/data/mods.hpp"
#include "formats/qm/data/row_text.hpp"
#include "formats/qm/data/vocab.hpp"
#include "formats/qm/text/ini.hpp"

namespace qm::data {

class Fields {
public:
    // The section must outlive the reader.
    explicit Fields(const text::ini::Section& section);
    // A reader for a table whose reads all use keys of the list (a key
    // outside it panics): indexing the section is one pass over it.
    Fields(const text::ini::Section& section, const KeyList& list);
    // The sections of a table list their keys in much the same order:
    // the slot found for each place in one section is tried first in the
    // next. A cache serves one key list.
    class SlotCache {
    public:
        explicit SlotCache(const KeyList& list) : list_(&list) {}

    private:
        friend class Fields;
        static constexpr size_t PLACES = 64;
        struct Place {
            key_hash::Words words{};
            size_t size = SIZE_MAX;  // nothing cached
            uint32_t slot = KeyList::NONE;
        };
        const KeyList* list_;
        std::array<Place, PLACES> places_{};
    };
    Fields(const text::ini::Section& section, SlotCache& cache);
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    const text::ini::Section& section() const { return section_; }

    // Reads only mark keys and add warnings; they take the reader as const.
    // Whether the entry for the key has a value; marks nothing.
    bool has_value(const FieldKey& key) const;
    void warn(std::string_view key, std::string_view value, std::string_view message) const;

    // The value of the entry for the key (the last one), marking it.
    const std::string_view* entry(const FieldKey& key) const;
    // Text: "" when missing.
    std::string text(const FieldKey& key) const {
        const std::string_view* v = entry(key);
        return v ? std::string(*v) : std::string();
    }
    // The same, kept in the table's pool.
    [[gnu::always_inline]] RowText text(const FieldKey& key, RowText::Pool& pool) const {
        const std::string_view* v = entry(key);
        return v ? pool.add(*v) : RowText();
    }
    // Integer: 0 when missing or empty.
    int32_t integer(const FieldKey& key) const;
    // Optional integer: absent when missing or empty.
    std::optional<int32_t> opt_int(const FieldKey& key) const;
    // The row id; the error is the warning line of a skipped section.
    base::Result<uint32_t, std::string> global_index(const FieldKey& key = "GlobalIndex") const;
    // An enumerated value; an unknown one warns and reads as none.
    template <class F>
    auto enum_opt(const FieldKey& key, F&& parse) const -> decltype(parse(std::string_view{}));
    // The thirteen prefix + stat keys that have a value, added to out (a
    // stat already there keeps its value): a row reads them in place.
    void mods(std::string_view prefix, Mods& out) const;
    Mods mods(std::string_view prefix) const {
        Mods out;
        mods(prefix, out);
        return out;
    }
    // The first five comma-separated fields as loose integers.
    std::optional<std::array<int32_t, 5>> int_array(const FieldKey& key) const;
    // Entries with values whose keys no read marked, the later winning;
    // into out, replacing what it held.
    void extra(Extra& out) const;
    Extra extra() const {
        Extra out;
        extra(out);
        return out;
    }

    const std::vector<std::string>& warnings() const { return warnings_; }
    // Hands this section's warnings to the table's list.
    void finish(std::vector<std::string>& out) const {
        if (!warnings_.empty()) out.insert(out.end(), warnings_.begin(), warnings_.end());
    }

private:
    // Entry positions; the first few in place, without allocating.
    class SmallList {
    public:
        void push_back(uint32_t v) {
            if (size_ < INLINE) [[likely]] {
                inline_[size_++] = v;
            } else {
                spill(v);
            }
        }
        uint32_t* begin() { return size_ <= INLINE ? inline_.data() : more_.data(); }
        uint32_t* end() { return begin() + size_; }
        const uint32_t* begin() const { return size_ <= INLINE ? inline_.data() : more_.data(); }
        const uint32_t* end() const { return begin() + size_; }
        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }

    private:
        [[gnu::noinline]] void spill(uint32_t v) {
            if (size_ == INLINE) more_.assign(inline_.begin(), inline_.end());
            more_.push_back(v);
            ++size_;
        }
        static constexpr size_t INLINE = 16;
        std::array<uint32_t, INLINE> inline_;
        std::vector<uint32_t> more_;
        size_t size_ = 0;
    };

    // Plain members only, so the in-place array is left unset until used.
    struct Key {
        const char* data;
        size_t size;
        uint32_t last;          // the entry for the key
        int32_t last_nonempty;  // -1 when every value is empty
        mutable bool marked;
        std::string_view key() const { return {data, size}; }
    };
    const Key* find(const FieldKey& key) const {
        for (size_t at = key.hash & mask_; slots_[at] != 0; at = (at + 1) & mask_) {
            const Key& k = keys_[slots_[at] - 1];
            if (key_hash::same_key(k.key(), key.text)) return &k;
        }
        return nullptr;
    }
    std::span<const Key> keys() const { return {keys_, key_count_}; }
    // The key's slot in list_: at hand for a key taken from the list.
    [[gnu::always_inline]] uint32_t slot(const FieldKey& key) const {
        if (key.list == list_) [[likely]]
            return key.slot;
        return slot_of(key);
    }
    // Looked up; a key outside the list panics.
    [[gnu::noinline]] uint32_t slot_of(const FieldKey& key) const;
    [[noreturn]] static void not_listed(std::string_view key);
    [[gnu::noinline]] base::Result<uint32_t, std::string> not_an_id(const FieldKey& key,
                                                                    const std::string_view* value) const;
    // Indexes the section against list_, through the cache if one is given.
    void index(SlotCache* cache);
    bool present(uint32_t slot) const { return (present_ >> slot) & 1; }
    [[gnu::always_inline]] const std::string_view* listed_entry(uint32_t s) const {
        marked_ |= uint64_t{1} << s;
        return present(s) ? &last_[s]->second : nullptr;
    }
    void listed_mods(uint32_t first, Mods& out) const;
    void section_mods(std::string_view prefix, Mods& out) const;
    void listed_extra(Extra& out) const;

    const text::ini::Section& section_;
    // Distinct keys in order of first appearance, found through an
    // open-addressing table, so each read costs the same however big the
    // section is. The usual section fits in place, without allocating.
    static constexpr size_t INLINE_KEYS = 64;
    static constexpr size_t INLINE_SLOTS = 2 * INLINE_KEYS;
    Key* keys_;
    size_t key_count_ = 0;
    std::array<Key, INLINE_KEYS> inline_keys_;
    std::vector<Key> more_keys_;
    // Keys whose second character is '-', in order, unless there are more
    // than fit (dashed_count_ still counts them all).
    std::array<uint32_t, 16> dashed_;
    size_t dashed_count_ = 0;
    // 0 = free, else index into keys_ + 1.
    uint32_t* slots_;
    std::array<uint32_t, INLINE_SLOTS> inline_slots_;
    std::vector<uint32_t> more_slots_;
    size_t mask_;

    // With a key list: per slot, the entry for the key; the entries whose
    // keys are not listed, in order.
    const KeyList* list_ = nullptr;
    uint64_t present_ = 0;
    mutable uint64_t marked_ = 0;
    std::array<const text::ini::Entry*, KeyList::MAX> last_;
    SmallList unlisted_;

    mutable std::vector<std::string> warnings_;
};

// The reads every row makes many of, inline so each costs one probe. A
// table's own key names this reader's list, so one compare settles both
// that the reader has a list and where the key sits in it.
[[gnu::always_inline]] inline const std::string_view* Fields::entry(const FieldKey& key) const {
    if (key.list == list_ && key.list != nullptr) [[likely]]
        return listed_entry(key.slot);
    if (list_) return listed_entry(slot_of(key));
    const Key* k = find(key);
    if (!k) return nullptr;
    k->marked = true;
    return &section_.entries[k->last].second;
}

[[gnu::always_inline]] inline int32_t Fields::integer(const FieldKey& key) const {
    const std::string_view* v = entry(key);
    return v ? text::ini::loose_int(*v) : 0;
}

[[gnu::always_inline]] inline std::optional<int32_t> Fields::opt_int(const FieldKey& key) const {
    const std::string_view* v = entry(key);
    if (!v || v->empty()) return std::nullopt;
    return text::ini::loose_int(*v);
}

[[gnu::always_inline]] inline bool Fields::has_value(const FieldKey& key) const {
    if (list_) {
        const uint32_t s = slot(key);
        return present(s) && !last_[s]->second.empty();
    }
    const Key* k = find(key);
    return k && !section_.entries[k->last].second.empty();
}

// Every row reads its id; only a skipped section builds a warning.
[[gnu::always_inline]] inline base::Result<uint32_t, std::string> Fields::global_index(const FieldKey& key) const {
    const std::string_view* v = entry(key);
    if (v && !v->empty()) {
        const int32_t id = text::ini::loose_int(*v);
        if (id > 0) return static_cast<uint32_t>(id);
    }
    return not_an_id(key, v);
}

// A listed table's prefix is a literal, so its first slot is found inline.
[[gnu::always_inline]] inline void Fields::mods(std::string_view prefix, Mods& out) const {
    if (list_) [[likely]] {
        const uint32_t first = list_->mods_at(prefix);
        if (first == KeyList::NONE) [[unlikely]]
            not_listed(std::string(prefix) + "...");
        return listed_mods(first, out);
    }
    section_mods(prefix, out);
}

template <class F>
[[gnu::always_inline]] inline auto Fields::enum_opt(const FieldKey& key, F&& parse) const
    -> decltype(parse(std::string_view{})) {
    const std::string_view* v = entry(key);
    if (!v || v->empty()) return std::nullopt;
    auto r = parse(*v);
    if (!r) warn(key.text, *v, "unknown value, read as none");
    return r;
}

// "[" + section + "] " + key + "=" + value + ": " + message, the form of
// every table warning.
std::string warning_line(std::string_view section, std::string_view key, std::string_view value,
                         std::string_view message);

// The keys a row check reads; a table reader gives them from its key list,
// so that the check looks nothing up.
struct UnitKeys {
    FieldKey name = "Name", start_expirience = "StartExpirience", cost = "Cost";
};
struct ItemKeys {
    FieldKey icon = "Icon", name = "Name", type = "Type", cost = "Cost";
};

// The entries for Name, StartExpirience and Cost all have values.
inline bool is_unit(const Fields& f, const UnitKeys& k = {}) {
    return f.has_value(k.name) && f.has_value(k.start_expirience) && f.has_value(k.cost);
}
// The entries for Icon, Name, Type and Cost all have values.
inline bool is_item(const Fields& f, const ItemKeys& k = {}) {
    return f.has_value(k.icon) && f.has_value(k.name) && f.has_value(k.type) && f.has_value(k.cost);
}

}  // namespace qm::data
