// The statistic modifiers of a table row (its d-, p- or f- keys): a map
// from Stat to a value that holds only the stats the row gives and iterates
// them in Stat order. One slot per stat, so it never allocates.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <utility>

#include "formats/qm/data/vocab.hpp"

namespace qm::data {

class Mods {
public:
    // A stat and its value, read as a map's pair is (first, second). Plain
    // members, so a whole Mods copies as bytes.
    struct Slot {
        Stat first;
        int32_t second;
        bool operator==(const Slot&) const = default;
    };

    using key_type = Stat;
    using mapped_type = int32_t;
    using value_type = Slot;
    using size_type = size_t;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Mods::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        reference operator*() const { return mods_->slots_[at_]; }
        pointer operator->() const { return &mods_->slots_[at_]; }
        const_iterator& operator++() {
            at_ = mods_->next(at_ + 1);
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const const_iterator& o) const { return at_ == o.at_; }

    private:
        friend class Mods;
        const_iterator(const Mods* m, size_t at) : mods_(m), at_(at) {}
        const Mods* mods_ = nullptr;
        size_t at_ = Stat::COUNT;
    };
    using iterator = const_iterator;

    Mods() = default;
    // A stat given twice keeps its first value, as a map's list does.
    Mods(std::initializer_list<value_type> list) {
        for (const auto& [s, v] : list) emplace(s, v);
    }

    // Inserts unless the stat is there already.
    std::pair<const_iterator, bool> emplace(Stat s, int32_t v) {
        const bool fresh = !contains(s);
        if (fresh) {
            slots_[s].second = v;
            present_ |= bit(s);
        }
        return {const_iterator(this, s), fresh};
    }
    // The value for the stat, inserted as 0 when absent.
    int32_t& operator[](Stat s) {
        present_ |= bit(s);
        return slots_[s].second;
    }

    bool contains(Stat s) const { return (present_ & bit(s)) != 0; }
    size_t count(Stat s) const { return contains(s) ? 1 : 0; }
    const_iterator find(Stat s) const { return contains(s) ? const_iterator(this, s) : end(); }
    const_iterator begin() const { return const_iterator(this, next(0)); }
    const_iterator end() const { return const_iterator(this, Stat::COUNT); }
    size_t size() const { return static_cast<size_t>(std::popcount(present_)); }
    bool empty() const { return present_ == 0; }

    // Absent slots always hold 0, so the slots compare as the maps would.
    bool operator==(const Mods& o) const { return present_ == o.present_ && slots_ == o.slots_; }

private:
    static constexpr uint32_t bit(Stat s) { return 1u << static_cast<unsigned>(Stat::Value(s)); }
    // The first present slot at or after i, or COUNT.
    size_t next(size_t i) const {
        const uint32_t rest = i >= Stat::COUNT ? 0 : present_ >> i;
        return rest == 0 ? Stat::COUNT : i + static_cast<size_t>(std::countr_zero(rest));
    }
    static constexpr std::array<value_type, Stat::COUNT> blank() {
        return []<size_t... I>(std::index_sequence<I...>) {
            return std::array<value_type, Stat::COUNT>{value_type{Stat(static_cast<Stat::Value>(I)), 0}...};
        }
        (std::make_index_sequence<Stat::COUNT>{});
    }

    std::array<value_type, Stat::COUNT> slots_ = blank();
    uint32_t present_ = 0;
};

// Diagnostic text: (stat, value).
// Tests print the values (support/formats/qm/data/vocab.cpp).
std::ostream& operator<<(std::ostream& os, const Mods::Slot& s);

}  // namespace qm::data
