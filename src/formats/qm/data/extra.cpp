#include "formats/qm/data/extra.hpp"

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <tuple>

namespace qm::data {

Extra::Extra(std::initializer_list<value_type> items) {
    for (const value_type& item : items) {
        const size_t at = lower_bound(item.first);
        if (at == size() || begin()[at].first != item.first) insert_at(at, item);
    }
}

size_t Extra::lower_bound(std::string_view key) const {
    const auto it = std::lower_bound(begin(), end(), key,
                                     [](const value_type& e, std::string_view k) { return std::string_view(e.first) < k; });
    return static_cast<size_t>(it - begin());
}

Extra::const_iterator Extra::find(std::string_view key) const {
    const size_t at = lower_bound(key);
    return at < size() && begin()[at].first == key ? begin() + at : end();
}

Extra::iterator Extra::find(std::string_view key) {
    const size_t at = lower_bound(key);
    return at < size() && begin()[at].first == key ? begin() + at : end();
}

const std::string& Extra::at(std::string_view key) const {
    const auto it = find(key);
    if (it == end()) throw std::out_of_range("no extra entry " + std::string(key));
    return it->second;
}

std::string& Extra::operator[](std::string_view key) {
    const size_t at = lower_bound(key);
    if (at < size() && begin()[at].first == key) return begin()[at].second;
    return insert_at(at, value_type(key, std::string())).second;
}

void Extra::push_back_sorted(std::string_view key, std::string_view value) {
    // Made in place: a row reading its extra keys builds the usual single
    // entry with no pair made and moved on the way.
    if (empty()) {
        one_.emplace(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(value));
        return;
    }
    to_list();
    many_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(value));
}

Extra::value_type& Extra::insert_at(size_t at, value_type item) {
    if (empty()) return one_.emplace(std::move(item));
    to_list();
    return *many_.insert(many_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
}

void Extra::to_list() {
    if (!one_) return;
    many_.reserve(std::max<size_t>(2, many_.capacity()));
    many_.push_back(std::move(*one_));
    one_.reset();
}

bool operator==(const Extra& a, const Extra& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

std::ostream& operator<<(std::ostream& os, const Extra& e) {
    os << "{";
    for (const auto& [k, v] : e) os << (&k == &e.begin()->first ? "" : ", ") << "{\"" << k << "\", \"" << v << "\"}";
    return os << "}";
}

}  // namespace qm::data
