// The entries a table row keeps without knowing them ("Extra"): key and
// value, sorted by key, each key once. A row usually keeps none or one, so
// a single entry is held in place and only two or more take a list.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::data {

class Extra {
public:
    using value_type = std::pair<std::string, std::string>;
    using iterator = value_type*;
    using const_iterator = const value_type*;

    Extra() = default;
    Extra(const Extra&) = default;
    Extra& operator=(const Extra&) = default;
    // A moved-from Extra is empty, as a moved-from map is.
    Extra(Extra&& other) noexcept : one_(std::move(other.one_)), many_(std::move(other.many_)) { other.clear(); }
    Extra& operator=(Extra&& other) noexcept {
        one_ = std::move(other.one_);
        many_ = std::move(other.many_);
        other.clear();
        return *this;
    }
    // Tests build, look up, change and print entries as in a map
    // (support/formats/qm/data/extra.cpp): the first entry of a key stands.
    Extra(std::initializer_list<value_type> items);

    iterator begin() { return one_ ? &*one_ : many_.data(); }
    iterator end() { return begin() + size(); }
    const_iterator begin() const { return one_ ? &*one_ : many_.data(); }
    const_iterator end() const { return begin() + size(); }
    size_t size() const { return one_ ? 1 : many_.size(); }
    bool empty() const { return size() == 0; }

    const_iterator find(std::string_view key) const;
    size_t count(std::string_view key) const { return find(key) != end(); }
    // Tests: the non-const find; the value of the key, std::out_of_range when
    // it is missing; the value of the key, added empty when missing.
    iterator find(std::string_view key);
    const std::string& at(std::string_view key) const;
    std::string& operator[](std::string_view key);

    // Room for n entries in all, so adding them moves none.
    void reserve(size_t n) {
        if (n > 1) many_.reserve(n);
    }
    // Adds an entry after all others: its key must sort after theirs.
    void push_back_sorted(std::string_view key, std::string_view value);

    friend bool operator==(const Extra& a, const Extra& b);

private:
    void clear() noexcept {
        one_.reset();
        many_.clear();
    }
    // Where the key is or would go.
    size_t lower_bound(std::string_view key) const;
    value_type& insert_at(size_t at, value_type item);
    // Before a second entry: the single one moves into the list.
    void to_list();

    // Either one_ holds the only entry or many_ holds them all (two or more).
    std::optional<value_type> one_;
    std::vector<value_type> many_;
};

// Tests print the entries (support/formats/qm/data/extra.cpp).
std::ostream& operator<<(std::ostream& os, const Extra& e);

}  // namespace qm::data
